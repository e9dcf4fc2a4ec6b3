#pragma once

// The league setup piece: the New Season wizard (wizleague.h) and the league
// setup editor (editleague.h), the rules for numbers that both read from
// their boxes, and InstallLeagueSetup, which attaches both to the program.

#include <cstdint>
#include <optional>

#include <QGroupBox>
#include <QString>

#include "core/handicap.h"
#include "core/leaguerules.h"  // the ranges of the goal and the adjustments

class QCheckBox;
class QLineEdit;

namespace pv {

class frmMain;

// A number read from a goal box as SeasonGoal holds it: rounded (halves to
// the even neighbour), then brought into 0..MaxSeasonGoal.
std::int16_t GoalOf(double number);

// A number as a 32-bit float field holds it: brought into the finite range
// of a float, so that no adjustment is stored as an infinity; NaN gives 0.
float ToFloat32(double number);

// The number a goal or adjustment box holds: the whole text read as one
// number (blanks around it allowed), or nothing when it is none. A blank box
// reads as 0 where `blankIsZero`, and as no number otherwise.
std::optional<double> NumberInBox(const QString& text, bool blankIsZero);

// Refuses the text of the box called `box` ("Total Pins") unless it is a
// number whose stored value (rounded, for a whole-number field) lies in
// lowest..highest: shows a message naming the box and its range, with
// `note` after it, and returns true. Returns false, showing nothing, for a
// text that can be stored.
bool RefuseNumber(const QString& text, const QString& box, double lowest, double highest, bool whole, bool blankIsZero,
                  const QString& note = QString());

// The "Handicap" frame of the setup editor and the wizard (object name
// fraHandicap): chkHandicap turns handicap on; txtHandicapBasis,
// txtHandicapPercentage, txtHandicapMaximum and txtEnteringAverage hold the
// settings (the last two may be empty: not set) and are enabled while
// handicap is on.
class HandicapFrame final : public QGroupBox {
public:
    explicit HandicapFrame(const HandicapSettings& settings, QWidget* parent = nullptr);

    // The settings the frame holds. A box whose text the setup refuses is
    // named in a message through the prompter and given the focus; the
    // result is then false and `out` unchanged.
    bool Read(HandicapSettings& out);
    // The box the last Read refused, null when it refused none.
    QLineEdit* RefusedBox() const { return m_refused; }

    QCheckBox* chkHandicap = nullptr;

private:
    QLineEdit* Box(HandicapBox box) const;

    QLineEdit* txtHandicapBasis = nullptr;
    QLineEdit* txtHandicapPercentage = nullptr;
    QLineEdit* txtHandicapMaximum = nullptr;
    QLineEdit* txtEnteringAverage = nullptr;
    QLineEdit* m_refused = nullptr;
};

// Stores the handicap settings of the open league, whose working copy is
// saved: a league without an identity is given one and saved first
// (SaveWorkingCopy), then the settings go into the program's extra
// database. Settings that are off for a league without an identity store
// nothing. A failure is shown through the prompter and gives false.
bool StoreHandicapOfOpenLeague(const HandicapSettings& settings);

// Installs the bodies of View::NewSeasonWizard (the season tree's "Create A
// New &League") and View::LeagueSetup ("View/Edit &League Setup" and the
// toolbar's SetUp button) for `window`. Call once per window; a routine run
// after the window is gone does nothing.
void InstallLeagueSetup(frmMain& window);

}  // namespace pv
