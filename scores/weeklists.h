#pragma once

// What the New Scores wizard and the week and game editors share: the 50
// lane pairs, the team points from 0.0 to 100.0 in half points, the caption
// of a ball option, and the score box with its arrows.

#include <optional>

#include <QString>
#include <Qt>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace pv {

// The name a ball option shows: the ball's name, or "(no name)" for a name
// emptied in the league setup, so that no option is left without a caption.
QString ShownBallName(const QString& name);

// "1-2", "3-4" .. "99-100".
void FillLanePairs(QComboBox* box);

// 0.0, 0.5 .. 100.0 formatted "#0.0" (201 entries); the text becomes "0.0".
void FillPointsList(QComboBox* box);

// The width of a points box, in twips: Points Won and Points Lost are one
// kind of box and are shown alike, wide enough for "100.0" and the arrow.
inline constexpr int PointsBoxWidth = 1300;

// The points a points box holds: a blank text is 0, a number from 0 to
// MaxWeekPoints (core/leaguerules.h) is its value; anything else gives nothing, so the caller can
// refuse it.
std::optional<float> PointsFromText(const QString& text);

// The points of a points box whose caption is `what` ("Points Won"). A text
// that is not a number, or a number out of range (negative, or one such as
// 1e40), is refused with a message that says which, and the box gets the
// focus with its text selected, so the entry is kept for the user to correct.
std::optional<float> PointsFromBox(QComboBox* box, const QString& what);

// The characters of a typed score that count against the box's limit of
// three: blanks do not, nor do zeros in front of the first other digit, so
// " 150" and "0150" count as "150" (3) and "-01" as "-1" (2).
int ScoreCharacters(const QString& text);

// Makes `box` take a typed score: a keystroke or paste is refused when the
// text would count more than three ScoreCharacters and be longer than the
// text was. What is kept is exactly what was typed, so the number read from
// it is the number the user typed.
void TakeTypedScores(QLineEdit* box);

// Puts `text` into a box made by TakeTypedScores. A longer text (the league
// average with its fraction) is shown whole; typing may shorten it, not
// lengthen it.
void SetScoreBoxText(QLineEdit* box, const QString& text);

// A score box's up or down arrow. The arrows are clicked with the mouse; the
// keyboard changes the score by typing, so Tab passes them by.
QToolButton* ScoreArrow(const QString& name, Qt::ArrowType type);

}  // namespace pv
