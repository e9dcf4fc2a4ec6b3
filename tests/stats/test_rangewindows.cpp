/*
 * Checks the "Scores Within Range" and "What If...?" windows as a user meets them: opened by menu
 * or toolbar, read, changed and closed. init() builds a new program for each test or data row and
 * puts the fixture league straight into the shared CurrentLeague; cleanup() reports what the
 * prompter found wrong. Each test queues a modal handler first and then triggers the command, so
 * its checks run inside the open window. Expected texts mostly come from calling the figure
 * functions, such as ScoresWithinRange and WhatIf, on the same league, which tests what the
 * windows show rather than the arithmetic.
 */
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "app/mainwindow.h"
#include "app/views.h"
#include "charts/charttables.h"
#include "charts/drawingsurface.h"
#include "core/dates.h"
#include "core/rangefigures.h"
#include "core/store.h"
#include "stats/rangewindows.h"
#include "support/handicapleague.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// Three weeks of three games with 60 adjusted games of 10830 pins: 95 and
// a gutter game among the scores, one game missed.
League FixtureLeague()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.AdjGames = 60;
    lg.AdjPins = 10830;
    // -1 is the missed game and 0 a bowled gutter game, so eight games count, 1349 pins. With the
    // adjusted games the league has 68 games.
    const int scores[3][3] = {{205, 95, -1}, {100, 300, 0}, {250, 200, 199}};
    for (int w = 1; w <= 3; ++w) {
        // Dates are numbers of days, so adding 7.0 moves on one week: 3, 10 and 17 September 1996.
        lg.week(w).WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

// Returns null when there is no such child; the warning gives its name, which the null alone would
// not.
template <class T>
T* Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child) qWarning("no child %s", name);
    return child;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// This overload reads the list as displayed and the next converts the expected texts, so that one
// QCOMPARE checks order, count and wording together.
QStringList Entries(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

QStringList Entries(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const std::string& t : texts) out << Q(t);
    return out;
}

}  // namespace

class TestRangeWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rangeOpensAndShowsItsFigures_data();
    void rangeOpensAndShowsItsFigures();
    void limitsRecomputeOnCalculate();
    void whatIfOpensAndShowsItsFigures_data();
    void whatIfOpensAndShowsItsFigures();
    void whatIfChoicesAndNextWeek();
    void whatIfNextWeeksHandicap_data();
    void whatIfNextWeeksHandicap();

private:
    // Replaced for each test or data row, so no prompter script carries over to the next.
    std::unique_ptr<pvtest::ProgramFixture> fx;
    // The window made by fx, set again by each init(); not to be used once cleanup() has destroyed
    // fx.
    frmMain* w = nullptr;
};

// Qt Test calls this before each test function and again for each data row. The league is assigned
// anew as well, so a test may change CurrentLeague, as the handicap test does, without affecting
// the next.
void TestRangeWindows::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    w = &fx->createMainWindow();
    InstallRangeAndCellWindows(*w);
    CurrentLeague.recordNumber = 1;
    CurrentLeague.league = FixtureLeague();
    SetLeagueOpenState();
}

void TestRangeWindows::cleanup()
{
    // The failures are copied out first because the fixture is destroyed next. The check comes
    // last, since a failing QVERIFY2 returns at once and would skip the reset.
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestRangeWindows::rangeOpensAndShowsItsFigures_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("menu") << "mnuStatsRange";
    QTest::newRow("toolbar") << "tbRange";
}

void TestRangeWindows::rangeOpensAndShowsItsFigures()
{
    QFETCH(QString, command);
    // 200 and 300 are the limits the window opens with. Four scores lie within them: 205, 300, 250
    // and 200, both ends included.
    const RangeFigures expected = ScoresWithinRange(FixtureLeague(), 200, 300);
    // Set by the handler. Without it the test could pass with none of its checks run if the
    // command opened nothing.
    bool driven = false;
    fx->prompter().expectModal(
        [&](QDialog& d) {
            driven = true;
            // A failed check returns from this inner lambda only. The click on btnClose after it
            // still happens, so the modal window ends and trigger() can return. The outer lambda
            // has to return an int, which the macros' bare return would not allow.
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral("Scores Within Range"));
                QCOMPARE(Child<QComboBox>(d, "cboLowLimit")->currentText(), QStringLiteral("200"));
                QCOMPARE(Child<QComboBox>(d, "cboHighLimit")->currentText(), QStringLiteral("300"));
                // 301 entries are the scores 0 to 300, so an entry's index equals its value.
                QCOMPARE(Child<QComboBox>(d, "cboLowLimit")->count(), 301);
                // The lists open at the limits shown, and hold the widest limit.
                QCOMPARE(Child<QComboBox>(d, "cboLowLimit")->currentIndex(), 200);
                QCOMPARE(Child<QComboBox>(d, "cboHighLimit")->currentIndex(), 300);
                for (const char* name : {"cboLowLimit", "cboHighLimit"}) {
                    const QLineEdit* edit = Child<QComboBox>(d, name)->lineEdit();
                    // -32768 is the longest text a 16-bit limit can give; the 4 pixels keep some
                    // room beside it.
                    QVERIFY2(edit->fontMetrics().horizontalAdvance(QStringLiteral("-32768")) <=
                                 edit->contentsRect().width() - 4,
                             name);
                }
                QCOMPARE(Child<QListWidget>(d, "lstRangeScores")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
                // A slice per game number in its colour, outlined in the same.
                const std::uint8_t colours[] = {12, 10, 13};
                // PieTable is shared chart data, read here after the window has opened and drawn
                // its pie. Slices are numbered from 1, like the games.
                for (int g = 1; g <= 3; ++g) {
                    QCOMPARE(PieTable[std::size_t(g)].fillColour, colours[g - 1]);
                    QCOMPARE(PieTable[std::size_t(g)].outlineColour, colours[g - 1]);
                }
                QCOMPARE(Child<QLabel>(d, "lblGamesIn")->text(), Q(expected.gamesWithinRange));
                // Eight bowled games and 60 adjusted ones; the missed game is left out.
                QCOMPARE(Child<QLabel>(d, "lblTotalGames")->text(), QStringLiteral("68"));
                QCOMPARE(Child<QLabel>(d, "lblPercent")->text(), Q(expected.percentageInRange));
                QCOMPARE(Entries(*Child<QListWidget>(d, "lstRangeScores")), Entries(expected.games));
                // The pie is drawn on the window: the games outside the range
                // fill its right half in dark blue.
                const auto* picture = Child<WindowSurface>(d, "picRange");
                // A point halfway from the centre to the right edge, level with the centre, is
                // well clear of the rim and its outline.
                const QPoint rest(TwipsToPixelsX(RangePieCentreX + RangePieRadius / 2),
                                  TwipsToPixelsY(RangePieCentreY));
                QCOMPARE(picture->Picture().pixelColor(rest), PaletteColor(RangeRestColour));
                // The answer has to be queued before the click that raises the question.
                fx->prompter().expectMessage(Answer::No, {}, QStringLiteral("Ready to Print?"));
                QTest::mouseClick(Child<QPushButton>(d, "btnPrint"), Qt::LeftButton);
                QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
            }();
            QTest::mouseClick(Child<QPushButton>(d, "btnClose"), Qt::LeftButton);
            return d.result();
        },
        QStringLiteral("frmRange"));
    w->Action(command)->trigger();
    QVERIFY(driven);
}

void TestRangeWindows::limitsRecomputeOnCalculate()
{
    // Each case gives the texts put in the two boxes and the limits they must turn into. Text that
    // is no number counts as 0, and 2.5 becomes 2. The third case finds only the gutter game,
    // since the missed game's -1 lies between -32768 and 2 but does not count.
    const struct {
        const char* low;
        const char* high;
        std::int16_t lowValue, highValue;
    } cases[] = {
        {"0", "150", 0, 150},          // 0 and 095 before 100
        {"abc", "99999", 0, 32767},    // beyond 16 bits: the nearest end
        {"-40000", "2.5", -32768, 2},  // a missed game is no score
        {"250", "200", 250, 200},      // reversed: nothing
    };
    fx->prompter().expectModal(
        [&](QDialog& d) {
            [&] {
                auto* low = Child<QComboBox>(d, "cboLowLimit");
                auto* high = Child<QComboBox>(d, "cboHighLimit");
                for (const auto& c : cases) {
                    low->setEditText(QString::fromLatin1(c.low));
                    high->setEditText(QString::fromLatin1(c.high));
                    QTest::mouseClick(Child<QPushButton>(d, "btnCalculate"), Qt::LeftButton);
                    const RangeFigures f = ScoresWithinRange(FixtureLeague(), c.lowValue, c.highValue);
                    // The box is rewritten with the limit really used, so "abc" shows as 0 and
                    // "-40000" as -32768.
                    QCOMPARE(low->currentText(), QString::number(c.lowValue));
                    QCOMPARE(high->currentText(), QString::number(c.highValue));
                    // Only 0 to 300 are in the list; -32768 has no entry to select.
                    if (c.lowValue >= 0 && c.lowValue <= 300) QCOMPARE(low->currentIndex(), int(c.lowValue));
                    QCOMPARE(Child<QLabel>(d, "lblGamesIn")->text(), Q(f.gamesWithinRange));
                    QCOMPARE(Child<QLabel>(d, "lblPercent")->text(), Q(f.percentageInRange));
                    QCOMPARE(Entries(*Child<QListWidget>(d, "lstRangeScores")), Entries(f.games));
                }
                // Still the result of the last case, whose reversed limits match nothing. The
                // steps below start from its high limit of 200, so the order of the cases matters.
                QCOMPARE(Child<QListWidget>(d, "lstRangeScores")->count(), 0);

                // Enter in a limit box presses "Calculate!".
                low->lineEdit()->selectAll();
                QTest::keyClicks(low->lineEdit(), QStringLiteral("95"));
                QTest::keyClick(low->lineEdit(), Qt::Key_Return);
                QCOMPARE(low->currentText(), QStringLiteral("95"));
                QCOMPARE(Child<QLabel>(d, "lblGamesIn")->text(), QStringLiteral("4"));  // 95 to 200
                high->lineEdit()->selectAll();
                QTest::keyClicks(high->lineEdit(), QStringLiteral("100"));
                QTest::keyClick(high->lineEdit(), Qt::Key_Enter);
                // 199 and 200 drop out, which leaves two. Each entry ends with the number of the
                // game within its week: 95 was game 2 and 100 was game 1.
                QCOMPARE(Entries(*Child<QListWidget>(d, "lstRangeScores")),
                         (QStringList{"095\t09/03/96\t\t2", "100\t09/10/96\t\t1"}));
                QVERIFY(d.isVisible());
            }();
            QTest::mouseClick(Child<QPushButton>(d, "btnClose"), Qt::LeftButton);
            return d.result();
        },
        QStringLiteral("frmRange"));
    w->Action("mnuStatsRange")->trigger();
}

void TestRangeWindows::whatIfOpensAndShowsItsFigures_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("menu") << "mnuStatsWhatIf";
    QTest::newRow("toolbar") << "tbWhatIf";
}

void TestRangeWindows::whatIfOpensAndShowsItsFigures()
{
    QFETCH(QString, command);
    // The figures for the choices the window opens with, a raise of 1 pin over 1 week.
    const WhatIfFigures expected = WhatIf(FixtureLeague());
    bool driven = false;
    fx->prompter().expectModal(
        [&](QDialog& d) {
            driven = true;
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral("What If...?"));
                QCOMPARE(Child<QComboBox>(d, "LstRaisePins")->count(), 50);
                QCOMPARE(Child<QComboBox>(d, "LstRaisePins")->currentText(), QStringLiteral("1"));
                QCOMPARE(Child<QComboBox>(d, "LstOverWeeks")->currentText(), QStringLiteral("1"));
                QVERIFY(!Child<QComboBox>(d, "LstOverWeeks")->isEditable());
                QCOMPARE(Child<QLabel>(d, "LblCurAvg")->text(), Q(expected.currentAverage));
                QCOMPARE(Child<QLabel>(d, "LblNewAvg")->text(), Q(expected.newAverage));
                QCOMPARE(Child<QLabel>(d, "LblResult")->text(), Q(expected.result));
                QCOMPARE(Child<QLineEdit>(d, "TxtShootNext")->text(), Q(expected.shootNext));
                QCOMPARE(Child<QLineEdit>(d, "TxtShootNext")->maxLength(), 4);
                QCOMPARE(Child<QLabel>(d, "LblShootResult")->text(), Q(expected.shootResult));
            }();
            QTest::mouseClick(Child<QPushButton>(d, "btnClose"), Qt::LeftButton);
            return d.result();
        },
        QStringLiteral("frmWhatIf"));
    w->Action(command)->trigger();
    QVERIFY(driven);
}

void TestRangeWindows::whatIfChoicesAndNextWeek()
{
    const League lg = FixtureLeague();
    fx->prompter().expectModal(
        [&](QDialog& d) {
            [&] {
                auto* raise = Child<QComboBox>(d, "LstRaisePins");
                auto* weeks = Child<QComboBox>(d, "LstOverWeeks");
                auto* result = Child<QLabel>(d, "LblResult");
                const QString first = result->text();
                // A choice shows the new average at once; the result waits for
                // "C&alculate".
                raise->setCurrentIndex(1);
                weeks->setCurrentIndex(9);
                QCOMPARE(Child<QLabel>(d, "LblNewAvg")->text(), Q(WhatIfNewAverage(lg, 2)));
                QCOMPARE(result->text(), first);
                QTest::mouseClick(Child<QPushButton>(d, "btnCalculate"), Qt::LeftButton);
                QCOMPARE(result->text(), Q(WhatIfResult(lg, 2, 10)));
                raise->setCurrentIndex(49);
                weeks->setCurrentIndex(0);
                QTest::mouseClick(Child<QPushButton>(d, "btnCalculate"), Qt::LeftButton);
                // The largest raise in the shortest time: lifting a 68-game average by 50 with
                // three more games would take over 1300 pins in each.
                QCOMPARE(result->text(), QStringLiteral("You can't raise your average 50 pins in 1 weeks!"));

                // The next-week average follows every keystroke.
                auto* shoot = Child<QLineEdit>(d, "TxtShootNext");
                auto* average = Child<QLabel>(d, "LblShootResult");
                shoot->selectAll();
                // Emptying the box is a change of text too, so the average must follow it.
                QTest::keyClick(shoot, Qt::Key_Backspace);
                QCOMPARE(average->text(), Q(WhatIfShootResult(lg, "")));
                QTest::keyClicks(shoot, QStringLiteral("7"));
                QCOMPARE(average->text(), Q(WhatIfShootResult(lg, "7")));
                // The box holds four characters, so the x is dropped and 7e99 remains. That is far
                // beyond 16 bits and must give the same average as 32767.
                QTest::keyClicks(shoot, QStringLiteral("e99x"));
                QCOMPARE(shoot->text(), QStringLiteral("7e99"));
                QCOMPARE(average->text(), Q(WhatIfShootResult(lg, "32767")));
            }();
            QTest::mouseClick(Child<QPushButton>(d, "btnClose"), Qt::LeftButton);
            return d.result();
        },
        QStringLiteral("frmWhatIf"));
    w->Action("mnuStatsWhatIf")->trigger();
}

void TestRangeWindows::whatIfNextWeeksHandicap_data()
{
    QTest::addColumn<bool>("handicap");
    QTest::addColumn<int>("maximum");  // 0: none
    QTest::addColumn<QString>("shown");
    // Week 4 is judged against 1349 / 8 = 168.6: 90% of (220 - 168) is 46.8.
    QTest::newRow("220 at 90%") << true << 0 << "46";
    // The same 46 as above, cut down to the maximum.
    QTest::newRow("a maximum of 40") << true << 40 << "40";
    // The last column is not compared in this row, as the test stops once both labels are found
    // absent.
    QTest::newRow("no handicap") << false << 0 << "";
}

// A handicap league's window shows next week's handicap; any other league's
// has no such line.
void TestRangeWindows::whatIfNextWeeksHandicap()
{
    QFETCH(bool, handicap);
    QFETCH(int, maximum);
    QFETCH(QString, shown);
    // The handicap must be stored before the window opens, because the labels are expected as soon
    // as it is up. A maximum of 0 in the data row is passed on as no maximum.
    if (handicap)
        QVERIFY(pvtest::StoreHandicap(
            CurrentLeague.league, pvtest::Handicap(220, 90, maximum > 0 ? std::optional<int>(maximum) : std::nullopt)));
    fx->prompter().expectModal(
        [&](QDialog& d) {
            [&] {
                // Plain findChild is used because a league without a handicap is expected to lack
                // these labels, and Child would warn about them.
                auto* caption = d.findChild<QLabel*>(QStringLiteral("LblNextHdcpCaption"));
                auto* value = d.findChild<QLabel*>(QStringLiteral("LblNextHdcp"));
                QCOMPARE(value != nullptr, handicap);
                QCOMPARE(caption != nullptr, handicap);
                // Leaves the inner lambda only; the window is still closed below.
                if (!handicap) return;
                QCOMPARE(caption->text(), QStringLiteral("Next Week's Handicap:"));
                QCOMPARE(value->text(), shown);
            }();
            QTest::mouseClick(Child<QPushButton>(d, "btnClose"), Qt::LeftButton);
            return d.result();
        },
        QStringLiteral("frmWhatIf"));
    w->Action("mnuStatsWhatIf")->trigger();
}

// moc's output is included after the Q_OBJECT class, which is declared in this source file and not
// in a header.
QTEST_MAIN(TestRangeWindows)
#include "test_rangewindows.moc"
