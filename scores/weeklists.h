#pragma once

// The lists that the New Scores wizard and the week editor share: the 50 lane
// pairs and the team points from 0.0 to 100.0 in half points.

#include <optional>

#include <QString>

class QComboBox;

namespace pv {

// "1-2", "3-4" .. "99-100".
void FillLanePairs(QComboBox* box);

// 0.0, 0.5 .. 100.0 formatted "#0.0" (201 entries); the text becomes "0.0".
void FillPointsList(QComboBox* box);

// The points a points box holds: a blank text is 0, a number is its value;
// anything else is not a number and gives nothing, so the caller can refuse it.
// A value that does not fit a 32-bit float is not a number either.
std::optional<float> PointsFromText(const QString& text);

// The points of a points box whose caption is `what` ("Points Won"). A text
// that is not a number is refused with a message, and the box gets the focus
// with its text selected, so the entry is kept for the user to correct.
std::optional<float> PointsFromBox(QComboBox* box, const QString& what);

}  // namespace pv
