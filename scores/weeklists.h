#pragma once

// What the New Scores wizard and the week and game editors share: the 50
// lane pairs, the team points from 0.0 to 100.0 in half points, and the
// caption of a ball option.

#include <optional>

#include <QString>

class QComboBox;

namespace pv {

// The name a ball option shows: the ball's name, or "(no name)" for a name
// emptied in the league setup, so that no option is left without a caption.
QString ShownBallName(const QString& name);

// "1-2", "3-4" .. "99-100".
void FillLanePairs(QComboBox* box);

// 0.0, 0.5 .. 100.0 formatted "#0.0" (201 entries); the text becomes "0.0".
void FillPointsList(QComboBox* box);

// The points a points box holds: a blank text is 0, a number from 0 to
// MaxWeekPoints (core/leaguerules.h) is its value; anything else gives nothing, so the caller can
// refuse it.
std::optional<float> PointsFromText(const QString& text);

// The points of a points box whose caption is `what` ("Points Won"). A text
// that is not a number, or a number out of range (negative, or one such as
// 1e40), is refused with a message that says which, and the box gets the
// focus with its text selected, so the entry is kept for the user to correct.
std::optional<float> PointsFromBox(QComboBox* box, const QString& what);

}  // namespace pv
