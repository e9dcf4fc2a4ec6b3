/*
 * Drives the league statistics window through its menu and toolbar commands and checks its
 * figures, lists, thresholds, print question and closing. StartWithLeagueOpen writes a fixture
 * league to a data file and opens it into the shared CurrentLeague. OpenWith then queues a handler
 * with the prompter before it triggers the command, because the window is modal and the checks
 * must run while it is up. Expected texts come partly from LeagueStatistics on the same league and
 * partly from literals that follow from the fixture's scores. The last test leaves the league
 * unopened and expects that nothing is asked.
 */
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/mainwindow.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/leaguestatsfigures.h"
#include "core/store.h"
#include "stats/leaguestatswindow.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// Three weeks of a three-game league, goal 180, 13 games adjusted.
League FixtureLeague()
{
    League lg;
    lg.LeagueDescription.setUtf8("Fall 96");
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 180;
    lg.AdjGames = 13;
    lg.AdjPins = 2100;
    // -1 marks a missed game, so eight games are bowled, 1265 pins in all. With the 13 adjusted
    // games of 2100 pins that makes 21 games and 3365 pins, an average of 160.24. The literal
    // texts in the tests rest on these totals, so a changed score changes them too.
    const int scores[3][3] = {{180, 95, 200}, {150, -1, 210}, {160, 170, 100}};
    const float won[3] = {2.5f, 1.0f, 0.5f};
    for (int w = 1; w <= 3; ++w) {
        WeekSlot& slot = lg.week(w);
        // 7 * w - 4 gives 3, 10 and 17 September 1996, a week apart.
        slot.WeekDate = DateSerial(1996, 9, 7 * w - 4);
        // Score is filled from index 1, while the local table counts from 0.
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
        slot.WeekPointsWon = won[w - 1];
        slot.WeekPointsLost = 4.0f - won[w - 1];
    }
    return lg;
}

// Failures only warn here: the Qt Test check macros return without a value, which a function
// returning a reference cannot do.
frmMain& StartWithLeagueOpen(pvtest::ProgramFixture& fx)
{
    if (!fx.writeDatafile({FixtureLeague()})) qWarning("datafile not written");
    frmMain& w = fx.createMainWindow();
    InstallLeagueStatistics(w);
    // OpenLeague takes no argument, so the record is chosen in CurrentLeague beforehand.
    CurrentLeague.recordNumber = 1;
    if (!OpenLeague()) qWarning("league not opened");
    SetLeagueOpenState();
    return w;
}

// Queues the window in the script with `drive` acting on it, then runs the
// command `action`. Returns the window's result code, -1 when it did not open.
int OpenWith(pvtest::ProgramFixture& fx, frmMain& w, const QString& action, const std::function<void(QDialog&)>& drive)
{
    int result = -1;
    // The handler is only queued here and runs during trigger() below. It holds references to
    // result and drive, so the window has to open and close before this function returns.
    fx.prompter().expectModal(
        [&](QDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            drive(d);
            result = d.result();
            return result;
        },
        QStringLiteral("frmStatsLeague"));
    QAction* a = w.Action(action);
    if (a != nullptr) a->trigger();
    return result;
}

// A missing label yields a text such as "<no LblGameAvg>", so the caller's comparison fails and
// names the label.
QString LabelText(QDialog& d, const char* name)
{
    auto* label = d.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// A missing list gives one marker entry, which keeps it distinct from a list that is there but
// empty.
QStringList ListTexts(QDialog& d, const char* name)
{
    QStringList texts;
    auto* list = d.findChild<QListWidget*>(QLatin1String(name));
    if (list == nullptr) return {QStringLiteral("<no list>")};
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

QStringList Texts(const std::vector<std::string>& v)
{
    QStringList texts;
    for (const std::string& s : v) texts << QString::fromStdString(s);
    return texts;
}

// Where a window of d's size stands centred on the screen.
QPoint CentredPosition(const QDialog& d)
{
    // The halving is done in twips, a finer unit than pixels, and the result is converted last. It
    // depends on d's present size, so the window must already have its final one.
    return {TwipsToPixelsX((ScreenWidthTwips() - PixelsToTwipsX(d.width())) / 2),
            TwipsToPixelsY((ScreenHeightTwips() - PixelsToTwipsY(d.height())) / 2)};
}

// If the button is missing the test is marked failed, but the macro returns from this helper only
// and the caller goes on.
void Click(QDialog& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b != nullptr, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types `text` into a threshold box in place of what it holds, then Enter.
void TypeThreshold(QDialog& d, const char* box, const QString& text)
{
    auto* combo = d.findChild<QComboBox*>(QLatin1String(box));
    QVERIFY2(combo != nullptr, box);
    // Selecting first makes the typed keys replace the old text; otherwise they would be added to
    // the threshold already there.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

}  // namespace

// Each test builds its own ProgramFixture as a local, so the handlers passed to OpenWith can
// capture it by reference. Qt Test runs the slot ending in _data first and then its namesake once
// per row.
class TestLeagueStatsWindow : public QObject {
    Q_OBJECT
private slots:
    void opensFromMenuAndToolbarAndCloses_data();
    void opensFromMenuAndToolbarAndCloses();
    void showsTheFiguresOfTheLeague();
    void thresholdsRecomputeOnEnterAndOnChoice();
    void printAsksToPrintThePage();
    void nothingOpensWithoutALeague();
};

void TestLeagueStatsWindow::opensFromMenuAndToolbarAndCloses_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("menu") << QStringLiteral("mnuStatsLeague");
    QTest::newRow("toolbar") << QStringLiteral("tbLeagueStats");
}

void TestLeagueStatsWindow::opensFromMenuAndToolbarAndCloses()
{
    QFETCH(QString, action);
    pvtest::ProgramFixture fx;
    frmMain& w = StartWithLeagueOpen(fx);
    bool noCloseButton = false;
    QString caption;
    const int result = OpenWith(fx, w, action, [&](QDialog& d) {
        caption = d.windowTitle();
        noCloseButton = !(d.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(d.pos(), CentredPosition(d));
        Click(d, "buttClose");
        QTRY_VERIFY(!d.isVisible());
    });
    // Accepted is what buttClose must leave behind; -1 would mean that the window never opened,
    // and Rejected is a different code again.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(caption, QStringLiteral("League Statistics"));
    QVERIFY2(noCloseButton, "the window has no control box");
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestLeagueStatsWindow::showsTheFiguresOfTheLeague()
{
    pvtest::ProgramFixture fx;
    frmMain& w = StartWithLeagueOpen(fx);
    // 200 and 600 have to match the thresholds the window opens with, which are checked below, or
    // the two threshold labels would differ.
    const LeagueStatisticsFigures f = LeagueStatistics(CurrentLeague.league, 200, 600);
    OpenWith(fx, w, QStringLiteral("mnuStatsLeague"), [&](QDialog& d) {
        const std::pair<const char*, const std::string*> labels[] = {
            {"LblTotalGames", &f.totalGames},
            {"LblGameAvg", &f.gameAverage},
            {"LblGameOverAvg", &f.gamesAtOverAverage},
            {"LblGameOverGoal", &f.gamesAtOverGoal},
            {"LblGamesOverThis", &f.gamesAtOverThreshold},
            {"LblTotalWeeks", &f.totalWeeks},
            {"LblSeriesAvg", &f.seriesAverage},
            {"LblSeriesOverAvg", &f.seriesAtOverAverage},
            {"LblSeriesOverGoal", &f.seriesAtOverGoal},
            {"LblSeriesOverThis", &f.seriesAtOverThreshold},
            {"LblOverTeamRecord", &f.overAverageTeamRecord},
            {"LblUnderTeamRecord", &f.underAverageTeamRecord},
        };
        for (const auto& [name, text] : labels) QCOMPARE(LabelText(d, name), QString::fromStdString(*text));
        // A literal beside the computed texts: 180, 200, 210 and 170 reach the average of 160.24
        // while 160 just misses it, and 4 / 21 is 19.05%.
        QCOMPARE(LabelText(d, "LblGameOverAvg"), QStringLiteral("4 of 21 = 19.05%"));
        QCOMPARE(ListTexts(d, "LstGames"), Texts(f.allGames));
        QCOMPARE(ListTexts(d, "LstSeries"), Texts(f.allSeries));
        QCOMPARE(ListTexts(d, "LstGames").first(), QStringLiteral("095\t09/03/96"));
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("CboGamesOverThis"))->currentText(), QStringLiteral("200"));
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("CboGamesOverThis"))->count(), 301);
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("CboSeriesOverThis"))->currentText(), QStringLiteral("600"));
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("CboSeriesOverThis"))->itemText(90), QStringLiteral("900"));
        Click(d, "buttClose");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestLeagueStatsWindow::thresholdsRecomputeOnEnterAndOnChoice()
{
    pvtest::ProgramFixture fx;
    frmMain& w = StartWithLeagueOpen(fx);
    OpenWith(fx, w, QStringLiteral("mnuStatsLeague"), [&](QDialog& d) {
        TypeThreshold(d, "CboGamesOverThis", QStringLiteral("170"));
        // The threshold is inclusive: 170 itself counts along with 180, 200 and 210.
        QTRY_COMPARE(LabelText(d, "LblGamesOverThis"), QStringLiteral("4 of 21 = 19.05%"));
        // Enter recounts; it does not press a button of the window.
        QVERIFY(d.isVisible());
        // Beyond the 16-bit range the threshold is its nearest end.
        TypeThreshold(d, "CboGamesOverThis", QStringLiteral("99999"));
        QTRY_COMPARE(LabelText(d, "LblGamesOverThis"), QStringLiteral("0 of 21 = 0.00%"));
        TypeThreshold(d, "CboGamesOverThis", QStringLiteral("-99999"));
        // -32768 lets in the eight bowled games. The missed game's -1 is not counted although it
        // is higher, and the 13 adjusted games have no single scores, so the share stops at 8 of
        // 21.
        QTRY_COMPARE(LabelText(d, "LblGamesOverThis"), QStringLiteral("8 of 21 = 38.10%"));
        TypeThreshold(d, "CboSeriesOverThis", QStringLiteral("430"));
        // The weeks total 475, 360 and 430, so two reach 430. Week 2 stays in the count of three
        // despite its missed game.
        QTRY_COMPARE(LabelText(d, "LblSeriesOverThis"), QStringLiteral("2 of 3 = 66.67%"));
        QVERIFY(d.isVisible());

        // Choosing 250 from the list.
        auto* games = d.findChild<QComboBox*>(QStringLiteral("CboGamesOverThis"));
        games->setCurrentIndex(250);
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the
        // signal is emitted by hand.
        emit games->activated(250);
        QTRY_COMPARE(LabelText(d, "LblGamesOverThis"), QStringLiteral("0 of 21 = 0.00%"));
        games->setCurrentIndex(0);
        emit games->activated(0);
        QTRY_COMPARE(LabelText(d, "LblGamesOverThis"), QStringLiteral("8 of 21 = 38.10%"));
        Click(d, "buttClose");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestLeagueStatsWindow::printAsksToPrintThePage()
{
    pvtest::ProgramFixture fx;
    frmMain& w = StartWithLeagueOpen(fx);
    OpenWith(fx, w, QStringLiteral("mnuStatsLeague"), [&](QDialog& d) {
        // The answer is queued before the click, because the question comes up while the click is
        // handled. After No the window must still be open.
        fx.prompter().expectMessage(Answer::No, {}, QStringLiteral("Ready to Print?"));
        Click(d, "buttPrint");
        QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
        QVERIFY(d.isVisible());
        Click(d, "buttClose");
    });
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestLeagueStatsWindow::nothingOpensWithoutALeague()
{
    pvtest::ProgramFixture fx;
    if (!fx.writeDatafile({FixtureLeague()})) QFAIL("datafile not written");
    frmMain& w = fx.createMainWindow();
    InstallLeagueStatistics(w);
    // The data file exists but OpenLeague was not called. The view is run directly, and no handler
    // is queued, so an empty list of questions shows that no window came up.
    Run(View::LeagueStatistics);
    QVERIFY(fx.prompter().asked().empty());
}

// The Q_OBJECT class is declared in this source file, so moc's output has to be included after it.
QTEST_MAIN(TestLeagueStatsWindow)
#include "test_leaguestatswindow.moc"
