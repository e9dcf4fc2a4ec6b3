/*
 * Lets the user edit the open league's record and its handicap settings in one modal dialog with
 * four tabs. The pages are filled from CurrentLeague.league while the dialog is built, and the
 * record stays as it is until Save runs. Save settles the number boxes, runs the checks, copies
 * only the values that differ into the shared record, saves that, and only then changes the extra
 * database. LeagueChanged is called last, with a flag telling whether the graphs depend on what
 * changed. A refused entry or a failed save keeps the dialog open.
 */
#include "league/editleague.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/datelists.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/textentry.h"
#include "app/twips.h"
#include "core/extradb.h"
#include "core/formatting.h"
#include "core/frames.h"
#include "core/numbers.h"
#include "core/store.h"
#include "league/leaguesetup.h"

namespace pv {
namespace {

// Lower bound for the arrow buttons in StepGames; MaxGames is the upper one.
constexpr int MinGames = 1;

// Widths in twips.
constexpr int NameBoxWidth = 4500;
// Also the base for two other widths: lane condition boxes take 300 less (1800), team member boxes
// 600 more (2700), so a change here moves all three.
constexpr int ShortBoxWidth = 2100;
constexpr int NumberBoxWidth = 900;

// The serif style hint makes Qt fall back to another serif face where Times New Roman is not
// installed.
QFont LargeSerif(int points)
{
    QFont f(QStringLiteral("Times New Roman"), points);
    f.setStyleHint(QFont::Serif);
    f.setBold(true);
    return f;
}

// A box holds at most `limit` characters, but never cuts the text it is
// loaded with: a longer stored value (an adjustment the wizard took with
// more digits, a name written by another part of the program) must survive
// an opening and saving untouched.
QLineEdit* NewBox(const char* name, const QString& text, int limit, int widthTwips)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    // With a limit of 4 and a loaded text of "12.3456" the box accepts 7 characters. Without the
    // max, Qt would cut the text, and the box would then differ from its loaded text and count as
    // edited.
    box->setMaxLength(std::max<int>(limit, int(text.size())));
    box->setText(text);
    box->setFixedWidth(TwipsToPixelsX(widthTwips));
    return box;
}

// The text a numeric box shows for `number` once the focus leaves it: the
// value as its field will hold it (rounded for a whole-number field), kept
// within what `width` characters can show so that nothing is cut when it is
// written back into the box.
QString NumberText(double number, int width, bool whole)
{
    // One character of the width goes to the minus sign, so the range is lopsided: width 3 allows
    // -99 to 999, width 4 allows -999 to 9999.
    const double top = std::pow(10.0, width) - 1.0;
    const double bottom = -(std::pow(10.0, width - 1) - 1.0);
    const double v = std::clamp(number, bottom, top);
    // The clamp above comes first, so the cast to an integer cannot overflow however large a
    // number was typed.
    if (whole) return QString::number(static_cast<long long>(RoundHalfEven(v)));
    // Tries the most decimals first and keeps the first text that fits, so as little precision as
    // possible is lost. For 12.34 in width 4, two or more decimals give "12.34", which is five
    // characters; one decimal gives "12.3", which fits. The value passes through ToFloat32 so that
    // the text shows what a float field would hold.
    for (int decimals = width; decimals > 0; --decimals) {
        const double scale = std::pow(10.0, decimals);
        const QString text = Text(FormatGeneral(ToFloat32(RoundHalfEven(v * scale) / scale)));
        if (text.size() <= width) return text;
    }
    // Reached when even one decimal is too long: 1234.56 in width 4 gives "1234.6", six
    // characters, so it becomes "1235".
    return QString::number(static_cast<long long>(RoundHalfEven(v)));
}

// The controls are the only holders of unsaved entries; there is no separate edited copy of the
// league. The tab-building methods must all have run before Save, which uses the box pointers they
// set without checking them for null.
class frmEditLeague final : public CentredDialog {
public:
    explicit frmEditLeague(frmMain& window);

private:
    // A numeric box and how its field reads it. A box that still shows the
    // text it was loaded with leaves its field as it is, so that a float
    // shown in fewer digits than it holds is not rewritten.
    struct NumberBox {
        QLineEdit* box;
        int width;
        bool whole;
        // Must equal the text first put in the box, as untouched() compares the two. Typing the
        // original text again therefore counts as untouched too.
        QString loaded;
        bool untouched() const { return box->text() == loaded; }
        double number() const { return LeadingNumber(box->text().toStdString()); }
    };

    QWidget* LeagueInfoTab();
    QWidget* LeagueOptionsTab();
    QWidget* TeamInfoTab();
    QWidget* HandicapTab();
    NumberBox& AddNumberBox(const char* name, const QString& text, int width, bool whole, int widthTwips);
    void LeaveNumberBox(const NumberBox& n);
    void StepGames(int by);
    void ShowBox(QLineEdit* box);
    // Both checks return true when an entry was refused; by then the offending box has been
    // brought to the front and focused.
    bool TextsRefused();
    bool NumbersRefused();
    void Save();

    frmMain& m_window;
    QTabWidget* m_tabs = nullptr;
    std::deque<NumberBox> m_numbers;  // a deque, so that the pointers below stay valid

    QLineEdit* tabSeason = nullptr;
    QLineEdit* tabBowler = nullptr;
    QLineEdit* tabHouse = nullptr;
    QLineEdit* tabLeagueName = nullptr;
    QLineEdit* tabLeagueDay = nullptr;
    DateLists* m_start = nullptr;
    DateLists* m_end = nullptr;
    std::array<QLineEdit*, BallCount> tabBallName{};  // 1..5
    std::array<QLineEdit*, LaneConditions> tabLaneType{};
    // Besides showing the number of games, this label is where the edited count is kept until Save
    // reads it back.
    QLabel* tabNumGames = nullptr;
    NumberBox* tabSeasonGoal = nullptr;
    NumberBox* tabAdjPins = nullptr;
    NumberBox* tabAdjGames = nullptr;
    NumberBox* tabAdjWeeks = nullptr;
    NumberBox* tabAdjPointsWon = nullptr;
    NumberBox* tabAdjPointsLost = nullptr;
    QLineEdit* tabTeam = nullptr;
    std::array<QLineEdit*, MemberCount + 1> tabTeamMember{};  // 1..5
    // The settings as they were when the tab was built; Save compares against them to decide
    // whether the extra database needs writing.
    HandicapSettings m_handicapLoaded;
    HandicapFrame* fraHandicap = nullptr;
};

// Builds the four pages and the buttons. The window flags ask for a title bar without a close
// button, so the dialog is left through Save or through Cancel, which rejects it and drops the
// entries.
frmEditLeague::frmEditLeague(frmMain& window)
    : CentredDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_window(window)
{
    const BusyPointer busy;
    setObjectName(QStringLiteral("frmEditLeague"));
    setWindowTitle(QStringLiteral("League Setup"));

    auto* tabs = m_tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabLeagueSetup"));
    tabs->addTab(LeagueInfoTab(), QStringLiteral("League Info"));
    tabs->addTab(LeagueOptionsTab(), QStringLiteral("League Options"));
    tabs->addTab(TeamInfoTab(), QStringLiteral("Team Info"));
    tabs->addTab(HandicapTab(), QStringLiteral("Handicap"));
    tabs->setCurrentIndex(0);

    auto* save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("btnSave"));
    // As the default button, Save also runs on Enter while a box still has the focus, which is why
    // Save settles the number boxes itself.
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* frmEditLeague::LeagueInfoTab()
{
    const League& lg = CurrentLeague.league;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabLeagueInfo"));

    auto* names = new QGroupBox;
    auto* grid = new QGridLayout(names);
    // Adds the label and box as one grid row and hands the box back, so that each member can be
    // assigned in the same statement.
    auto row = [&](int r, const QString& label, QLineEdit* box) {
        grid->addWidget(new QLabel(label), r, 0);
        grid->addWidget(box, r, 1);
        return box;
    };
    tabSeason =
        row(0, QStringLiteral("League Description"), NewBox("tabSeason", Text(lg.LeagueDescription), 45, NameBoxWidth));
    tabBowler = row(1, QStringLiteral("Bowler Name"), NewBox("tabBowler", Text(lg.BowlerName), 40, NameBoxWidth));
    tabHouse = row(2, QStringLiteral("Bowling Center"), NewBox("tabHouse", Text(lg.HouseName), 40, NameBoxWidth));
    tabLeagueName =
        row(3, QStringLiteral("League Name"), NewBox("tabLeagueName", Text(lg.LeagueName), 40, NameBoxWidth));
    tabLeagueDay =
        row(4, QStringLiteral("League Day/Time"), NewBox("tabLeagueDay", Text(lg.LeagueDayTime), 40, NameBoxWidth));

    auto* dates = new QGroupBox;
    auto* dateGrid = new QGridLayout(dates);
    // Makes the month, day and year lists of one date and sets them to the stored serial. The
    // prefix and part form the object names, for example "tabStartMonth". The DateLists object
    // belongs to the dialog, so it lives as long as the lists it works with.
    auto lists = [&](int r, const QString& label, const char* prefix, double serial) {
        dateGrid->addWidget(new QLabel(label), r, 0);
        std::array<QComboBox*, 3> boxes{};
        const char* parts[3] = {"Month", "Day", "Year"};
        for (int k = 0; k < 3; ++k) {
            boxes[k] = new QComboBox;
            boxes[k]->setObjectName(QStringLiteral("tab%1%2").arg(QLatin1String(prefix), QLatin1String(parts[k])));
            dateGrid->addWidget(boxes[k], r, k + 1);
        }
        boxes[0]->setMinimumWidth(TwipsToPixelsX(1500));
        auto* list = new DateLists(boxes[0], boxes[1], boxes[2], this);
        list->SetDate(serial);
        return list;
    };
    m_start = lists(0, QStringLiteral("Start Date"), "Start", lg.StartDate);
    m_end = lists(1, QStringLiteral("End Date"), "End", lg.EndDate);
    // The empty fifth column takes the spare width, which keeps the date lists together on the
    // left.
    dateGrid->setColumnStretch(4, 1);

    auto* column = new QVBoxLayout(page);
    column->addWidget(names);
    column->addWidget(dates);
    column->addStretch();
    return page;
}

QWidget* frmEditLeague::LeagueOptionsTab()
{
    const League& lg = CurrentLeague.league;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabLeagueOptions"));

    auto* balls = new QGroupBox(QStringLiteral("Bowling Balls"));
    auto* ballGrid = new QGridLayout(balls);
    // Ball names start at index 1, so entry 0 of tabBallName stays null and must not be used; ball
    // 1 goes in grid row 0.
    for (int i = 1; i < BallCount; ++i) {
        // The byte array is named so that its characters outlive the NewBox call, which copies
        // them into the object name.
        const QByteArray name = QStringLiteral("tabBallName(%1)").arg(i).toLatin1();
        tabBallName[i] = NewBox(name.constData(), Text(lg.BallName[i]), 15, ShortBoxWidth);
        ballGrid->addWidget(new QLabel(QStringLiteral("Ball %1").arg(i)), i - 1, 0);
        ballGrid->addWidget(tabBallName[i], i - 1, 1);
    }

    auto* lanes = new QGroupBox(QStringLiteral("Lane Set-up"));
    auto* laneColumn = new QVBoxLayout(lanes);
    // Lane conditions count from 0, unlike the balls. Condition c is kept in the league's
    // ExtraText at FirstLaneConditionText + c, and Save writes it back with the same sum.
    for (int c = 0; c < LaneConditions; ++c) {
        const QByteArray name = QStringLiteral("tabLaneType(%1)").arg(c).toLatin1();
        tabLaneType[c] =
            NewBox(name.constData(), Text(lg.ExtraText[FirstLaneConditionText + c]), 10, ShortBoxWidth - 300);
        laneColumn->addWidget(tabLaneType[c]);
    }
    laneColumn->addStretch();

    auto* games = new QGroupBox(QStringLiteral("# Games"));
    {
        tabNumGames = new QLabel(QString::number(lg.GamesPerWeek));
        tabNumGames->setObjectName(QStringLiteral("tabNumGames"));
        tabNumGames->setFont(LargeSerif(20));
        tabNumGames->setAlignment(Qt::AlignCenter);
        tabNumGames->setFrameShape(QFrame::Panel);
        tabNumGames->setFrameShadow(QFrame::Sunken);
        tabNumGames->setFixedSize(TwipsToPixelsX(700), TwipsToPixelsY(600));
        auto* up = new QToolButton;
        up->setObjectName(QStringLiteral("tabGamesUp"));
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton;
        down->setObjectName(QStringLiteral("tabGamesDn"));
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) b->setFixedSize(TwipsToPixelsX(300), TwipsToPixelsY(300));
        connect(up, &QToolButton::clicked, this, [this] { StepGames(+1); });
        connect(down, &QToolButton::clicked, this, [this] { StepGames(-1); });
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(up);
        arrows->addWidget(down);
        auto* row = new QHBoxLayout(games);
        row->addWidget(tabNumGames);
        row->addLayout(arrows);
        row->addStretch();
    }

    auto* goal = new QGroupBox(QStringLiteral("Goal"));
    {
        // The goal is a number box as well, so its text is settled to a whole number of at most
        // three characters; its 0..300 range is applied only in Save.
        tabSeasonGoal = &AddNumberBox("tabSeasonGoal", QString::number(lg.SeasonGoal), 3, true, 1100);
        QLineEdit* box = tabSeasonGoal->box;
        box->setAlignment(Qt::AlignCenter);
        box->setFont(LargeSerif(20));
        QPalette tint = box->palette();
        tint.setColor(QPalette::Base, QColor(255, 255, 200));
        box->setPalette(tint);
        auto* row = new QHBoxLayout(goal);
        row->addWidget(box);
        row->addStretch();
    }

    auto* adjustments = new QGroupBox(QStringLiteral("League Adjustments"));
    {
        auto* grid = new QGridLayout(adjustments);
        // Puts the label in row r and its box in row r + 1, so a second line of adjustments has to
        // start at row 2. The address returned points into m_numbers, not to a copy, so Save and
        // the checks see the same box.
        auto number = [&](int r, int c, const QString& label, const char* name, const QString& text, int width,
                          bool whole) {
            NumberBox& n = AddNumberBox(name, text, width, whole, NumberBoxWidth);
            grid->addWidget(new QLabel(label), r, c);
            grid->addWidget(n.box, r + 1, c);
            return &n;
        };
        tabAdjPins = number(0, 0, QStringLiteral("Total Pins"), "tabAdjPins", QString::number(lg.AdjPins), 5, true);
        tabAdjGames = number(0, 1, QStringLiteral("Total Games"), "tabAdjGames", QString::number(lg.AdjGames), 4, true);
        tabAdjWeeks = number(0, 2, QStringLiteral("Total Weeks"), "tabAdjWeeks", QString::number(lg.AdjWeeks), 2, true);
        tabAdjPointsWon = number(2, 0, QStringLiteral("Points Won"), "tabAdjPointsWon",
                                 Text(FormatGeneral(lg.AdjPointsWon)), 4, false);
        tabAdjPointsLost = number(2, 1, QStringLiteral("Points Lost"), "tabAdjPointsLost",
                                  Text(FormatGeneral(lg.AdjPointsLost)), 4, false);
    }

    auto* grid = new QGridLayout(page);
    grid->addWidget(balls, 0, 0);
    grid->addWidget(lanes, 0, 1, 3, 1);
    auto* gamesAndGoal = new QHBoxLayout;
    gamesAndGoal->addWidget(games);
    gamesAndGoal->addWidget(goal);
    grid->addLayout(gamesAndGoal, 1, 0);
    grid->addWidget(adjustments, 2, 0);
    return page;
}

QWidget* frmEditLeague::TeamInfoTab()
{
    const League& lg = CurrentLeague.league;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabTeamInfo"));
    auto* team = new QGroupBox;
    auto* grid = new QGridLayout(team);
    tabTeam = NewBox("tabTeam", Text(lg.TeamName), 40, NameBoxWidth);
    grid->addWidget(new QLabel(QStringLiteral("Team Name")), 0, 0);
    grid->addWidget(tabTeam, 1, 0);
    grid->setRowMinimumHeight(2, TwipsToPixelsY(120));
    grid->addWidget(new QLabel(QStringLiteral("Team Members")), 3, 0);
    // Members are numbered from 1 and entry 0 of tabTeamMember stays null. The heading is in row
    // 3, so member 1 lands in row 4.
    for (int m = 1; m <= MemberCount; ++m) {
        const QByteArray name = QStringLiteral("tabTeamMember(%1)").arg(m).toLatin1();
        tabTeamMember[m] = NewBox(name.constData(), Text(lg.TeamMember[m]), 20, ShortBoxWidth + 600);
        grid->addWidget(tabTeamMember[m], 3 + m, 0);
    }
    grid->setColumnStretch(1, 1);
    auto* column = new QVBoxLayout(page);
    column->addWidget(team);
    column->addStretch();
    return page;
}

// The league's handicap settings, kept in the extra database.
QWidget* frmEditLeague::HandicapTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabHandicap"));
    // Taken before the frame is made, so that the frame and the later comparison in Save start
    // from the same settings.
    m_handicapLoaded = HandicapOfLeague(CurrentLeague.league);
    fraHandicap = new HandicapFrame(m_handicapLoaded);
    auto* column = new QVBoxLayout(page);
    column->addWidget(fraHandicap);
    column->addStretch();
    return page;
}

// Registers the box in m_numbers, which Save walks to settle every number box. The same text goes
// into the box and into `loaded`, so a new box starts untouched. The returned reference stays
// valid when more boxes are added, because adding at the end of a deque does not move its
// elements.
frmEditLeague::NumberBox& frmEditLeague::AddNumberBox(const char* name, const QString& text, int width, bool whole,
                                                      int widthTwips)
{
    m_numbers.push_back({NewBox(name, text, width, widthTwips), width, whole, text});
    const std::size_t index = m_numbers.size() - 1;
    // The handler looks its entry up by index, so entries must not be removed or reordered while
    // the dialog lives.
    connect(m_numbers.back().box, &QLineEdit::editingFinished, this,
            [this, index] { LeaveNumberBox(m_numbers[index]); });
    return m_numbers.back();
}

// Rewrites an edited box as NumberText would show its value, so the user sees a rounded or clamped
// number before it is stored. An untouched box is skipped because rewriting it could shorten a
// longer stored value and make it look edited.
void frmEditLeague::LeaveNumberBox(const NumberBox& n)
{
    if (n.untouched()) return;
    n.box->setText(NumberText(n.number(), n.width, n.whole));
}

// Works from the count shown in the label and ignores a step that would leave MinGames..MaxGames,
// so the arrows simply stop at either end.
void frmEditLeague::StepGames(int by)
{
    const int games = tabNumGames->text().toInt() + by;
    if (games >= MinGames && games <= MaxGames) tabNumGames->setText(QString::number(games));
}

// Brings the tab holding `box` to the front and gives the box the focus.
void frmEditLeague::ShowBox(QLineEdit* box)
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->widget(i)->isAncestorOf(box)) m_tabs->setCurrentIndex(i);
    // Done after the tab switch, since a box on a hidden page cannot take the focus. Selecting the
    // text lets the next keystroke replace the refused entry.
    box->setFocus();
    box->selectAll();
}

// Refuses a text the record cannot hold, naming its box.
bool frmEditLeague::TextsRefused()
{
    std::vector<std::pair<QLineEdit*, QString>> boxes{
        {tabSeason, QStringLiteral("League Description")}, {tabBowler, QStringLiteral("Bowler Name")},
        {tabHouse, QStringLiteral("Bowling Center")},      {tabLeagueName, QStringLiteral("League Name")},
        {tabLeagueDay, QStringLiteral("League Day/Time")},
    };
    for (int i = 1; i < BallCount; ++i) boxes.emplace_back(tabBallName[i], QStringLiteral("Ball %1").arg(i));
    for (int c = 0; c < LaneConditions; ++c) boxes.emplace_back(tabLaneType[c], QStringLiteral("Lane Set-up"));
    boxes.emplace_back(tabTeam, QStringLiteral("Team Name"));
    for (int m = 1; m <= MemberCount; ++m)
        boxes.emplace_back(tabTeamMember[m], QStringLiteral("Team Member %1").arg(m));
    // Stops at the first refused text, so the user deals with one box at a time, in the order of
    // the list above.
    for (const auto& [box, name] : boxes) {
        if (!RefuseUnstorableText(box->text(), name)) continue;
        ShowBox(box);
        return true;
    }
    return false;
}

// Refuses an adjustment typed outside its field's range, naming its box.
// Boxes left as loaded are not checked: the editor stores nothing for them.
// The goal is not refused but brought into its range when stored.
bool frmEditLeague::NumbersRefused()
{
    // The pins limit depends on the games count as it now stands in its box, edited or not. A text
    // that gives no number counts as 0 games.
    const double games = NumberInBox(tabAdjGames->box->text(), true).value_or(0.0);
    struct Check {
        const NumberBox* box;
        QString name;
        double highest;
        QString note;
    };
    // Total Games comes before Total Pins, so a bad games count is reported before the pins limit
    // worked out from it is applied.
    const Check checks[] = {
        {tabAdjGames, QStringLiteral("Total Games"), MaxAdjustmentCount, {}},
        {tabAdjWeeks, QStringLiteral("Total Weeks"), MaxAdjustmentCount, {}},
        {tabAdjPins, QStringLiteral("Total Pins"), MaxAdjustmentPins(RoundHalfEven(games)),
         QStringLiteral(" (300 for each of the Total Games)")},
        {tabAdjPointsWon, QStringLiteral("Points Won"), MaxAdjustmentPoints, {}},
        {tabAdjPointsLost, QStringLiteral("Points Lost"), MaxAdjustmentPoints, {}},
    };
    for (const Check& c : checks) {
        if (c.box->untouched()) continue;
        if (!RefuseNumber(c.box->box->text(), c.name, 0, c.highest, c.box->whole, true, c.note)) continue;
        ShowBox(c.box->box);
        return true;
    }
    return false;
}

// Everything that can refuse an entry runs before the first write to the league record, so a
// refusal leaves the record as it was. The steps after that must keep their order: record fields,
// league save, extra database, notification, closing.
void frmEditLeague::Save()
{
    // A box the focus never left (Enter pressed in it) is read as if it had.
    for (const NumberBox& n : m_numbers) LeaveNumberBox(n);
    // The short circuit means only one refusal is shown for each press of Save.
    if (TextsRefused() || NumbersRefused()) return;
    HandicapSettings handicap;
    if (!fraHandicap->Read(handicap)) {
        ShowBox(fraHandicap->RefusedBox());
        return;
    }

    const BusyPointer busy;
    League& lg = CurrentLeague.league;
    // A full copy of the record from before the edits. SaveWorkingCopy is given it, and the old
    // game count in it tells whether frames must be removed.
    const League before = lg;
    bool changed = false;
    bool graphsAffected = false;

    // Compares the trimmed entry with the stored text first, so that an equal text neither writes
    // the field nor causes a save.
    auto text = [&](auto& field, const QLineEdit* box) {
        const QString typed = TrimmedText(box->text());
        if (typed == Text(field)) return;
        StoreText(field, typed);
        changed = true;
    };
    text(lg.LeagueDescription, tabSeason);
    text(lg.BowlerName, tabBowler);
    text(lg.HouseName, tabHouse);
    text(lg.LeagueName, tabLeagueName);
    text(lg.LeagueDayTime, tabLeagueDay);
    text(lg.TeamName, tabTeam);
    for (int m = 1; m <= MemberCount; ++m) text(lg.TeamMember[m], tabTeamMember[m]);

    const int games = tabNumGames->text().toInt();
    // The label started from the stored count, so they differ only after the arrows were used.
    // That also keeps the value within what the one-byte field can hold.
    if (games != lg.GamesPerWeek) {
        lg.GamesPerWeek = static_cast<std::uint8_t>(games);
        changed = graphsAffected = true;
    }

    // The goal is brought into 0..300 before it is compared, so that a goal
    // out of range is stored corrected rather than corrected on screen only.
    const std::int16_t goal = GoalOf(tabSeasonGoal->number());
    if (goal != lg.SeasonGoal) {
        lg.SeasonGoal = goal;
        changed = graphsAffected = true;
    }

    // Dates set only `changed`: the league is saved, but the graphs are not reported as affected.
    for (auto [list, field] : {std::pair{m_start, &lg.StartDate}, std::pair{m_end, &lg.EndDate}}) {
        const double date = list->Date();
        if (date != *field) {
            *field = date;
            changed = true;
        }
    }

    // Converts to the field's own type before comparing. A double 0.1 never equals a float 0.1, so
    // comparing unconverted values would report changes where there are none. The last argument
    // tells whether the graphs depend on the field: pins and games do, weeks and points do not.
    auto number = [&](const NumberBox* n, auto& field, auto convert, bool graphs) {
        if (n->untouched()) return;
        const auto value = convert(n->number());
        if (value == field) return;
        field = value;
        changed = true;
        graphsAffected = graphsAffected || graphs;
    };
    number(tabAdjPins, lg.AdjPins, ToInt32, true);
    number(tabAdjGames, lg.AdjGames, ToInt16, true);
    number(tabAdjWeeks, lg.AdjWeeks, ToInt16, false);
    number(tabAdjPointsWon, lg.AdjPointsWon, ToFloat32, false);
    number(tabAdjPointsLost, lg.AdjPointsLost, ToFloat32, false);

    // An emptied ball name is stored empty, not as "Unassigned"; an emptied
    // lane condition name gets its default again when the league is opened.
    for (int i = 1; i < BallCount; ++i) text(lg.BallName[i], tabBallName[i]);
    for (int c = 0; c < LaneConditions; ++c) text(lg.ExtraText[FirstLaneConditionText + c], tabLaneType[c]);

    // A failed save leaves the entries in the editor, so that the user can
    // try again or cancel.
    if (changed) {
        // Returning here also keeps the extra database untouched, so frames are removed only once
        // the smaller game count has been saved.
        if (!SaveWorkingCopy(before)) return;
        // The frames of the game columns no longer kept go with them.
        if (lg.GamesPerWeek < before.GamesPerWeek) {
            // Going from 4 games to 3 keeps columns 1 to 3 and removes the frames above them. The
            // outcome is only handed to ReportFailure; a failure here does not stop the rest of
            // Save, as the league itself is already saved.
            const std::string id = LeagueIdentityOf(lg);
            const int kept = lg.GamesPerWeek;
            ReportFailure(ChangeExtraDatabase(id, [&](ExtraDatabase& db) { return db.RemoveFramesAbove(id, kept); }),
                          QString::fromLatin1(ExtraDatabaseErrorTitle),
                          QString::fromLatin1(ExtraDatabaseNotFollowedText));
        }
    }
    // The handicap settings go into the extra database after the league is
    // saved; a league turning handicap on gets its identity saved first.
    const bool handicapChanged = handicap != m_handicapLoaded;
    if (handicapChanged) {
        const bool stored = StoreHandicapOfOpenLeague(handicap);
        if (stored) m_handicapLoaded = handicap;
        if (!stored) {
            // The league may already be saved although the handicap was not, so that change still
            // has to be announced while the dialog stays open. On another Save the record already
            // equals the entries, so only the handicap is tried again.
            if (changed) LeagueChanged(graphsAffected ? GraphsAffected::Yes : GraphsAffected::No);
            return;
        }
    }
    // A change to the handicap alone is announced with GraphsAffected::No. When nothing changed,
    // the dialog just closes.
    if (changed || handicapChanged) LeagueChanged(graphsAffected ? GraphsAffected::Yes : GraphsAffected::No);
    accept();
    m_window.update();
}

}  // namespace

// Returns at once when the record number is zero or less, before the dialog is built, because its
// pages read the current league in the constructor. The editor lives on the stack and is destroyed
// when showModal returns.
void RunLeagueSetup(frmMain& window)
{
    if (CurrentLeague.recordNumber <= 0) return;
    frmEditLeague editor(window);
    CurrentPrompter().showModal(editor);
}

}  // namespace pv
