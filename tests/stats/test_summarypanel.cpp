#include <memory>
#include <set>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/clock.h"
#include "app/fittedlabel.h"
#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/dates.h"
#include "core/store.h"
#include "stats/summarypanel.h"
#include "support/handicapleague.h"
#include "support/programfixture.h"

using namespace pv;

Q_DECLARE_METATYPE(pv::League)

namespace {

using Texts = QList<QPair<QString, QString>>;

// A three-game league of three weeks with adjustments: 20 games and 3929
// pins in all (196.45), 44.5 points won and 31.5 lost, no end date.
League FixtureLeague()
{
    League lg;
    lg.LeagueDescription.setUtf8("Winter 96 Friday Mixed");
    lg.BowlerName.setUtf8("  Renée Quist  ");
    lg.HouseName.setUtf8("Pinvale Lanes");
    lg.LeagueName.setUtf8("Friday Mixed");
    lg.LeagueDayTime.setUtf8("Fridays 7:00 PM");
    lg.TeamName.setUtf8("Spare Parts");
    const char* members[] = {"Ann", "Bob", "Cy", "Dee", ""};
    for (int i = 1; i <= MemberCount; ++i) lg.TeamMember[std::size_t(i)].setUtf8(members[i - 1]);
    lg.ExtraText[FolderText].setUtf8("Winter 96");
    lg.GamesPerWeek = 3;
    lg.StartDate = DateSerial(1996, 12, 20);
    lg.SeasonGoal = 200;
    lg.AdjGames = 12;
    lg.AdjPins = 2340;
    lg.AdjPointsWon = 30.5f;
    lg.AdjPointsLost = 24.5f;
    const struct {
        int day;
        int scores[3];
        float won, lost;
    } weeks[] = {{10, {180, 201, 190}, 5, 2}, {17, {245, 176, 199}, 4.5f, 2.5f}, {24, {210, -1, 188}, 4.5f, 2.5f}};
    int w = 1;
    for (const auto& wk : weeks) {
        WeekSlot& slot = lg.week(w++);
        slot.WeekDate = DateSerial(1997, 1, wk.day);
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(wk.scores[g - 1]);
        slot.WeekPointsWon = wk.won;
        slot.WeekPointsLost = wk.lost;
    }
    return lg;
}

// Every text of the six highs and lows, value then date.
Texts HighsAndLows(const QStringList& values, const QStringList& dates)
{
    const QStringList names{"lblMainHighGame", "lblMainHighSeries", "lblMainHighAverage",
                            "lblMainLowGame",  "lblMainLowSeries",  "lblMainLowAverage"};
    Texts out;
    for (int i = 0; i < names.size(); ++i) {
        out << qMakePair(names[i], values[i]);
        out << qMakePair(names[i] + QStringLiteral("Date"), dates[i]);
    }
    return out;
}

}  // namespace

class TestSummaryPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clearedLeague();
    void fixtureLeague();
    void zeroHighsAndLowsShowNoScore();
    void handicapHighs();
    void figuresRoundedOnce_data();
    void figuresRoundedOnce();
    void refreshFollowsTheWorkingCopy();
    void everyLabelFitsItsPage_data();
    void everyLabelFitsItsPage();
    void longNameIsShrunkWhole();
    void statusBarRefitsOnResize();
    void panelsReachTheStatusBar();
    void screenshot();

private:
    frmMain& startProgram();
    void openLeague(const League& league);
    void compareTexts(frmMain& w, const Texts& expected);
    void checkFits(const QLabel* label);

    std::unique_ptr<pvtest::ProgramFixture> fx;
};

void TestSummaryPanel::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    // Friday, 24 January 1997.
    FixClock(DateSerial(1997, 1, 24));
}

void TestSummaryPanel::cleanup()
{
    UnfixClock();
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

// The main window as the start-up leaves it, with the panel installed.
frmMain& TestSummaryPanel::startProgram()
{
    frmMain& w = fx->createMainWindow(false);
    InstallSummaryPanel(w);
    w.Load();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    return w;
}

void TestSummaryPanel::openLeague(const League& league)
{
    QVERIFY(fx->writeDatafile({league}));
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague().ok());
    Run(View::RefreshSummary);
}

void TestSummaryPanel::compareTexts(frmMain& w, const Texts& expected)
{
    for (const auto& [name, text] : expected) {
        const QLabel* label = w.findChild<QLabel*>(name);
        QVERIFY2(label, qPrintable(name));
        QVERIFY2(label->text() == text,
                 qPrintable(QStringLiteral("%1 is \"%2\", expected \"%3\"").arg(name, label->text(), text)));
    }
}

void TestSummaryPanel::clearedLeague()
{
    frmMain& w = startProgram();
    Texts expected{
        {"PnlMainName", ""},         {"lblMainAverage", "0.00"},   {"lblMainGoal", "0"},
        {"lblMainHouse", ""},        {"lblMainLeagueName", ""},    {"lblMainLeagueDay", ""},
        {"lblMainStartDate", ""},    {"lblMainEndDate", ""},       {"lblMainTeam", ""},
        {"lblMainPointsWon", "0.0"}, {"lblMainPointsLost", "0.0"}, {"lblMainWinPercent", "0.00"},
    };
    for (int i = 1; i <= MemberCount; ++i) expected << qMakePair(QStringLiteral("lblMainMember(%1)").arg(i), QString());
    expected << HighsAndLows({"0", "0", "0", "0", "0", "0"},
                             {"No Score", "No Score", "No Score", "No Score", "No Score", "No Score"});
    compareTexts(w, expected);

    QCOMPARE(w.StatusText(1), QString());
    QCOMPARE(w.StatusText(2), QString());
    QCOMPARE(w.StatusText(3), QStringLiteral("Friday, Jan 24 1997"));

    // Both pointers rest at the lowest end.
    const PinOMeter dial = SummaryPinOMeter(CurrentLeague.league);
    QCOMPARE(dial.average, 0);
    QCOMPARE(dial.goal, 0);

    // Closing a league brings the same panel back.
    openLeague(FixtureLeague());
    QCOMPARE(w.StatusText(2), QStringLiteral("Renée Quist"));
    ClearLeague();
    compareTexts(w, expected);
    QCOMPARE(w.StatusText(1), QString());
}

void TestSummaryPanel::fixtureLeague()
{
    frmMain& w = startProgram();
    openLeague(FixtureLeague());

    Texts expected{
        {"PnlMainName", "Renée Quist"},
        {"lblMainAverage", "196.45"},
        {"lblMainGoal", "200"},
        {"lblMainHouse", "Pinvale Lanes"},
        {"lblMainLeagueName", "Friday Mixed"},
        {"lblMainLeagueDay", "Fridays 7:00 PM"},
        {"lblMainStartDate", "Dec 20, 1996"},
        // EmptyDate is no end date, not Jan 1, 1980.
        {"lblMainEndDate", ""},
        {"lblMainTeam", "Spare Parts"},
        {"lblMainMember(1)", "Ann"},
        {"lblMainMember(2)", "Bob"},
        {"lblMainMember(3)", "Cy"},
        {"lblMainMember(4)", "Dee"},
        {"lblMainMember(5)", ""},
        {"lblMainPointsWon", "44.5"},
        {"lblMainPointsLost", "31.5"},
        {"lblMainWinPercent", "58.55"},
    };
    // Running averages 190.3, 198.5, 198.6: the high average ties in weeks
    // 2 and 3 and goes to week 3.
    expected << HighsAndLows({"245", "620", "198", "176", "571", "190"}, {"on 01/17/97", "on 01/17/97", "on 01/24/97",
                                                                          "on 01/17/97", "on 01/10/97", "on 01/10/97"});
    compareTexts(w, expected);

    QCOMPARE(w.StatusText(1), QStringLiteral("Winter 96 Friday Mixed"));
    QCOMPARE(w.StatusText(2), QStringLiteral("Renée Quist"));
    QCOMPARE(w.StatusText(3), QStringLiteral("Friday, Jan 24 1997"));

    // 196.45 puts the pointer at 196; the counters include the adjustments.
    const PinOMeter dial = SummaryPinOMeter(CurrentLeague.league);
    QCOMPARE(dial.average, 196);
    QCOMPARE(dial.goal, 200);
    QCOMPARE(dial.pins, 3929);
    QCOMPARE(dial.games, 20);
}

void TestSummaryPanel::zeroHighsAndLowsShowNoScore()
{
    frmMain& w = startProgram();
    // Every game a gutter game: bowled, but every high and low is 0.
    League lg = FixtureLeague();
    for (int wk = 1; wk <= 3; ++wk)
        for (int g = 1; g <= 3; ++g) lg.week(wk).Score[std::size_t(g)] = 0;
    lg.AdjGames = 0;
    lg.AdjPins = 0;
    openLeague(lg);
    compareTexts(w, HighsAndLows({"0", "0", "0", "0", "0", "0"},
                                 {"No Score", "No Score", "No Score", "No Score", "No Score", "No Score"}));
    compareTexts(w, {{"lblMainAverage", "0.00"}});
}

// 220 at 90% from an entering 190: weeks of 27, 27 (against 190) and 19
// (against 198) a game; the best are week 2's 245 + 27 and 620 + 81. They
// show under the highs of a handicap league only, each text whole.
void TestSummaryPanel::handicapHighs()
{
    frmMain& w = startProgram();
    League lg = FixtureLeague();
    QVERIFY(pvtest::StoreHandicap(lg, pvtest::Handicap(220, 90, std::nullopt, 190)));
    openLeague(lg);
    compareTexts(w, {{"lblMainHighHdcpGameCaption", "Hdcp Game"},
                     {"lblMainHighHdcpGame", "272"},
                     {"lblMainHighHdcpGameDate", "on 01/17/97"},
                     {"lblMainHighHdcpSeriesCaption", "Hdcp Series"},
                     {"lblMainHighHdcpSeries", "701"},
                     {"lblMainHighHdcpSeriesDate", "on 01/17/97"}});
    w.HighLowTab->setCurrentIndex(0);
    const QStringList names{"lblMainHighHdcpGameCaption",   "lblMainHighHdcpGame",   "lblMainHighHdcpGameDate",
                            "lblMainHighHdcpSeriesCaption", "lblMainHighHdcpSeries", "lblMainHighHdcpSeriesDate"};
    for (const QString& name : names) {
        const auto* label = w.findChild<QLabel*>(name);
        QTRY_VERIFY2(label->isVisible(), qPrintable(name));
        checkFits(label);
    }

    openLeague(FixtureLeague());
    for (const QString& name : names) QVERIFY2(w.findChild<QLabel*>(name)->isHidden(), qPrintable(name));
}

void TestSummaryPanel::figuresRoundedOnce_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<int>("pins");
    QTest::addColumn<float>("won");
    QTest::addColumn<float>("lost");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("winPercent");
    QTest::addColumn<int>("pointer");

    // The 32-bit average 150.305 would round up a second time.
    QTest::newRow("51254 over 341") << 341 << 51254 << 10.0f << 30.0f << "150.30"
                                    << "25.00" << 150;
    QTest::newRow("no losses") << 3 << 600 << 12.5f << 0.0f << "200.00"
                               << "100.00" << 200;
    QTest::newRow("no wins") << 3 << 600 << 0.0f << 7.0f << "200.00"
                             << "0.00" << 200;
    // The pointer rounds halves to the even neighbour.
    QTest::newRow("196.5 points at 196") << 2 << 393 << 1.0f << 2.0f << "196.50"
                                         << "33.33" << 196;
    QTest::newRow("197.5 points at 198") << 2 << 395 << 2.0f << 1.0f << "197.50"
                                         << "66.67" << 198;
}

// Averages and percentages are exact quotients rounded once; the dial's
// pointer is the average rounded to a whole number.
void TestSummaryPanel::figuresRoundedOnce()
{
    QFETCH(int, games);
    QFETCH(int, pins);
    QFETCH(float, won);
    QFETCH(float, lost);
    QFETCH(QString, average);
    QFETCH(QString, winPercent);
    QFETCH(int, pointer);

    frmMain& w = startProgram();
    // The adjustments alone carry the figures: no week is bowled.
    League lg;
    lg.GamesPerWeek = 3;
    lg.AdjGames = std::int16_t(games);
    lg.AdjPins = pins;
    lg.AdjPointsWon = won;
    lg.AdjPointsLost = lost;
    openLeague(lg);
    compareTexts(w, {{"lblMainAverage", average}, {"lblMainWinPercent", winPercent}});
    QCOMPARE(SummaryPinOMeter(CurrentLeague.league).average, pointer);
}

void TestSummaryPanel::refreshFollowsTheWorkingCopy()
{
    frmMain& w = startProgram();
    openLeague(FixtureLeague());
    compareTexts(w, {{"lblMainHighGame", "245"}, {"lblMainHighGameDate", "on 01/17/97"}});

    // The week that held the high game is deleted: week 3 moves up.
    League& lg = CurrentLeague.league;
    lg.week(2) = lg.week(3);
    lg.week(3) = EmptyWeekSlot();
    Run(View::RefreshSummary);
    compareTexts(w, {{"lblMainHighGame", "210"}, {"lblMainHighGameDate", "on 01/24/97"}});

    // A second install builds nothing twice and still refreshes this window.
    InstallSummaryPanel(w);
    QCOMPARE(int(w.findChildren<QLabel*>(QStringLiteral("lblMainHighGame")).size()), 1);
    lg.week(1).Score[1] = 251;
    Run(View::RefreshSummary);
    compareTexts(w, {{"lblMainHighGame", "251"}, {"lblMainHighGameDate", "on 01/10/97"}});
}

void TestSummaryPanel::everyLabelFitsItsPage_data()
{
    QTest::addColumn<League>("league");

    QTest::newRow("short texts") << FixtureLeague();
    // Every text field as long as the record holds, in wide letters.
    League lg = FixtureLeague();
    const auto wide = [](int n) { return QString(n, QLatin1Char('W')).toStdString(); };
    lg.LeagueDescription.setUtf8(wide(45));
    for (auto* field : {&lg.BowlerName, &lg.HouseName, &lg.LeagueName, &lg.LeagueDayTime, &lg.TeamName})
        field->setUtf8(wide(40));
    for (int i = 1; i <= MemberCount; ++i) lg.TeamMember[std::size_t(i)].setUtf8(wide(20));
    for (auto& ball : lg.BallName) ball.setUtf8(wide(15));
    QTest::newRow("longest field values") << lg;
}

// No text is cut: a label shows its whole text, shrunk if need be, or an
// elided text with the whole one as its tooltip. The status bar panels too.
void TestSummaryPanel::everyLabelFitsItsPage()
{
    QFETCH(League, league);
    frmMain& w = startProgram();
    openLeague(league);
    for (QTabWidget* tabs : {w.SSTab1, w.HighLowTab}) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            tabs->setCurrentIndex(i);
            QTRY_VERIFY(page->isVisible());
            for (const QLabel* label : page->findChildren<QLabel*>()) {
                const QRect r(label->mapTo(page, QPoint(0, 0)), label->size());
                QVERIFY2(page->rect().contains(r),
                         qPrintable(QStringLiteral("%1 %2 outside %3")
                                        .arg(label->objectName())
                                        .arg(QString::number(r.right()) + "," + QString::number(r.bottom()),
                                             page->objectName())));
                checkFits(label);
            }
        }
        tabs->setCurrentIndex(0);
    }
    for (int i = 1; i <= 3; ++i)
        checkFits(w.StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(i)));
    QCOMPARE(w.StatusText(1), QString::fromStdString(league.LeagueDescription.utf8()));
}

void TestSummaryPanel::checkFits(const QLabel* label)
{
    QVERIFY(label);
    const QString name = label->objectName();
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
             qPrintable(name + QStringLiteral(": ") + label->text()));
    QVERIFY2(label->font().pointSizeF() >= MinimumFittedPoints, qPrintable(name));
    const auto* fitted = dynamic_cast<const FittedLabel*>(label);
    if (!fitted || fitted->text() == fitted->FullText()) {
        QVERIFY2(label->toolTip().isEmpty(), qPrintable(name));
        return;
    }
    // Elided at its end, the whole text in the tooltip.
    QVERIFY2(fitted->text().endsWith(QChar(0x2026)), qPrintable(name + QStringLiteral(": ") + fitted->text()));
    QVERIFY2(fitted->FullText().startsWith(fitted->text().chopped(1)), qPrintable(name));
    QCOMPARE(fitted->toolTip(), fitted->FullText());
}

// A 22-character name is shown whole in a smaller size, not cut at both
// ends; a text that fits keeps the label's own size.
void TestSummaryPanel::longNameIsShrunkWhole()
{
    frmMain& w = startProgram();
    League lg = FixtureLeague();
    lg.BowlerName.setUtf8("Bartholomew Quackenbus");
    openLeague(lg);
    auto* plate = w.findChild<FittedLabel*>(QStringLiteral("PnlMainName"));
    QVERIFY(plate);
    QCOMPARE(plate->text(), QStringLiteral("Bartholomew Quackenbus"));
    QVERIFY(plate->font().pointSizeF() < ScreenFonts[7].pointSizeF());
    QVERIFY(plate->toolTip().isEmpty());
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblMainTeam"))->font(), ScreenFonts[11]);
}

// The summary tabs and the tree/grid panel end where the status bar begins,
// at the window's first size and after a resize.
// A status bar panel fits its text again whenever the window is resized:
// elided in a narrow window, whole once there is room.
void TestSummaryPanel::statusBarRefitsOnResize()
{
    frmMain& w = startProgram();
    League lg = FixtureLeague();
    const QString description = QStringLiteral("Winter 96/97 Friday Night Mixed Scratch Trio");
    lg.LeagueDescription.setUtf8(description.toStdString());
    openLeague(lg);
    auto* panel = w.StatusBar1->findChild<FittedLabel*>(QStringLiteral("StatusBar1Panel1"));
    QVERIFY(panel);

    const QFont own = w.StatusBar1->font();
    w.resize(260, w.height());
    QTRY_VERIFY(panel->text() != description);
    QCOMPARE(panel->toolTip(), description);
    QCOMPARE(w.StatusText(1), description);

    w.resize(1200, w.height());
    QTRY_COMPARE(panel->text(), description);
    QCOMPARE(panel->font(), own);
    QVERIFY(panel->toolTip().isEmpty());
}

void TestSummaryPanel::panelsReachTheStatusBar()
{
    frmMain& w = startProgram();
    const auto bottomGap = [&w](const QWidget* panel) {
        return w.StatusBar1->mapTo(&w, QPoint(0, 0)).y() - panel->mapTo(&w, QPoint(0, panel->height())).y();
    };
    for (const QSize size : {QSize(), QSize(700, 560), QSize(900, 700)}) {
        if (size.isValid()) w.resize(size);
        QTRY_COMPARE(w.HighLowTab->isVisible(), true);
        const QString at = QStringLiteral("at %1x%2").arg(w.width()).arg(w.height());
        for (const QWidget* panel :
             {static_cast<const QWidget*>(w.GridPanel), static_cast<const QWidget*>(w.HighLowTab)}) {
            const int gap = bottomGap(panel);
            QVERIFY2(gap >= 0 && gap <= 3, qPrintable(QStringLiteral("%1 ends %2 pixels above the status bar %3")
                                                          .arg(panel->objectName())
                                                          .arg(gap)
                                                          .arg(at)));
        }
    }
}

void TestSummaryPanel::screenshot()
{
    frmMain& w = startProgram();
    openLeague(FixtureLeague());
    w.ShowSeasonTree(false);
    // The grid's place is taken by a stand-in: the panel is what is looked at.
    auto* grid = new QTableWidget;
    w.HostScoresGrid(grid);
    grid->show();
    SetLeagueOpenState();

    auto* picture = w.findChild<WindowSurface*>(QStringLiteral("picPinOMeter"));
    QVERIFY(picture);
    QTRY_VERIFY(picture->isVisible());
    const QImage shot = w.grab().toImage();
    QVERIFY(!shot.isNull());
    // Kept beside the test program for a look at the panel.
    shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("summarypanel.png")));

    // The dial area is drawn: black face, scale, labels, pointers, counters.
    const QRect dial(picture->mapTo(&w, QPoint(0, 0)), picture->size());
    std::set<QRgb> colours;
    const QImage area = shot.copy(dial);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) colours.insert(area.pixel(x, y));
    QVERIFY2(colours.size() >= 8, qPrintable(QString::number(colours.size())));
    for (const int palette : {12, 14, 10})
        QVERIFY2(colours.count(PaletteColor(palette).rgb()), qPrintable(PaletteColor(palette).name()));
}

QTEST_MAIN(TestSummaryPanel)
#include "test_summarypanel.moc"
