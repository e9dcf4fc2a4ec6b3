/*
 * Runs the four graph windows inside the real main window and checks what a user would see and
 * what is left in the settings. A program fixture is built for each test; most tests then set
 * preferences or stored places, call open() to show the fixture league, and drive the windows
 * through menu actions, toolbar buttons or view commands. Preferences and the open league are
 * globals, so whatever decides how a window opens has to be set before it is opened. Places are
 * stored and compared in twips, and turned into pixels only to compare them with the widgets.
 */
#include <memory>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/store.h"
#include "graphs/graphwindows.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// Two weeks of three games, goal 190.
League FixtureLeague()
{
    League lg;
    lg.LeagueDescription = "Fall";
    lg.GamesPerWeek = 3;
    lg.SeasonGoal = 190;
    const int scores[2][3] = {{190, 180, 170}, {200, 190, 180}};
    for (int w = 1; w <= 2; ++w) {
        // Weeks are seven days apart, 35007 and 35014; the edit test adds its third week at 35021
        // to carry the run on. Weeks and games both count from 1, hence the w - 1 and g - 1 into
        // the plain array.
        lg.week(w).WeekDate = 35000.0 + 7 * w;
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

// A loaded graph window by its name, or null (a window closed is gone once
// its deferred deletion has run).
QWidget* Graph(const QString& name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name) return top;
    return nullptr;
}

// The window must be a loaded graph window: neither it nor its picGraph child is checked for null.
QImage PictureOf(QWidget* window) { return window->findChild<WindowSurface*>(QStringLiteral("picGraph"))->Picture(); }

QString StoredSetting(const QString& key)
{
    // The default "absent" tells a key that was never written from one holding 0, which counts as
    // no place when a window opens.
    return ReadSetting(QLatin1String(WindowPositionsSection), key, QStringLiteral("absent"));
}

// Writes a window's place in twips under its prefix, so GrSeries gives GrSeriesLeft, GrSeriesTop
// and so on. A window takes its place as it opens, so call this before open() or the menu action
// that shows it.
void Store(const QString& prefix, int left, int top, int width, int height)
{
    const QString section = QLatin1String(WindowPositionsSection);
    WriteSettingNumber(section, prefix + QStringLiteral("Left"), left);
    WriteSettingNumber(section, prefix + QStringLiteral("Top"), top);
    WriteSettingNumber(section, prefix + QStringLiteral("Width"), width);
    WriteSettingNumber(section, prefix + QStringLiteral("Height"), height);
}

// A place in twips as the window has it, in pixels.
QRect Pixels(int left, int top, int width, int height)
{
    return {TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height)};
}

// Mixes two measures on purpose: pos() is the corner of the frame, size() is the inside without
// title bar and borders. The settings keep the same mix, so the result compares directly with
// Pixels() of a stored place.
QRect PlaceOf(const QWidget* w) { return {w->pos(), w->size()}; }

}  // namespace

class TestGraphWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void preferredGraphsOpenWithTheLeague();
    void menuAndToolbarShowAndHide_data();
    void menuAndToolbarShowAndHide();
    void barWindowsStandBesideTheMainWindow_data();
    void barWindowsStandBesideTheMainWindow();
    void gameNumberWindowUnderAnUnopenedAverageGoalLast();
    void openingPlace_data();
    void openingPlace();
    void closingStoresThePlace_data();
    void closingStoresThePlace();
    void windowsFollowAnEditAndCloseWithTheLeague();
    void minimisedWindowIsNotRedrawn();
    void lineGraphButtons();
    void reopensWhereItClosed();
    void minimisedAndRestoredWithTheMainWindow();
    void everyGraphOfEverySampleLeague();

private:
    frmMain& open();
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

// Qt Test calls this before each test function and again for each data row, so no row sees the
// windows or preferences another one left.
void TestGraphWindows::init() { m_fx = std::make_unique<pvtest::ProgramFixture>(); }

void TestGraphWindows::cleanup()
{
    QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
    m_fx.reset();
    // Windows closed with deleteLater wait for the event loop; running those deletions here keeps
    // them from turning up in the next test's search of the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window with the graph windows installed and the fixture league
// open, as opening it from the season tree leaves it.
frmMain& TestGraphWindows::open()
{
    // ShowPreferredGraphs opens windows by the LoadGr preferences, so a test sets those before
    // calling this. The graph windows are installed and the league is in place before that command
    // runs, because it needs both.
    frmMain& w = m_fx->createMainWindow();
    InstallGraphWindows(w);
    CurrentLeague.league = FixtureLeague();
    CurrentLeague.recordNumber = 1;
    SetLeagueOpenState();
    Run(View::ShowPreferredGraphs);
    return w;
}

void TestGraphWindows::preferredGraphsOpenWithTheLeague()
{
    // Turns the two preferences round from how the fixture starts them: the bar graphs on, the
    // line graphs off. The other two rows of the table therefore check the starting values.
    Preferences.LoadGrGameNo = 0;
    Preferences.LoadGrRunAvg = 1;
    frmMain& w = open();
    const struct {
        const char* window;
        const char* button;
        bool shown;
    } expected[] = {{"frmGrAvGoLa", tbGrAvGoLa, true},
                    {"frmGrGameNo", tbGrGameNo, false},
                    {"frmGrSeries", tbGrSeries, false},
                    {"frmGrRunAvg", tbGrRunAvg, true}};
    for (const auto& e : expected) {
        QWidget* g = Graph(QLatin1String(e.window));
        // A window that was never loaded counts as not shown; the null test comes first so that
        // isVisible() is not called on nothing.
        QCOMPARE(g != nullptr && g->isVisible(), e.shown);
        QCOMPARE(w.Action(QLatin1String(e.button))->isChecked(), e.shown);
    }
}

void TestGraphWindows::menuAndToolbarShowAndHide_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("defaultSize");  // twips
    QTest::newRow("Avg-Goal-Last") << mnuStatsGraphAvGoLa << tbGrAvGoLa << "frmGrAvGoLa"
                                   << "Avg-Goal-Last" << QSize(2490, 3000);
    QTest::newRow("Game No. Avg") << mnuStatsGraphGameNo << tbGrGameNo << "frmGrGameNo"
                                  << "Game No. Avg" << QSize(2490, 3000);
    QTest::newRow("League Series") << mnuStatsGraphSeries << tbGrSeries << "frmGrSeries"
                                   << "League Series Graph" << QSize(6810, 4500);
    QTest::newRow("Running Average") << mnuStatsGraphRunAvg << tbGrRunAvg << "frmGrRunAvg"
                                     << "Running Average Graph" << QSize(6810, 4500);
}

void TestGraphWindows::menuAndToolbarShowAndHide()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QSize, defaultSize);
    // The line graphs start off already, so with the two bar graphs off as well no row finds its
    // window loaded before the menu item is triggered.
    Preferences.LoadGrAvGoLa = 0;
    Preferences.LoadGrGameNo = 0;
    frmMain& w = open();
    QVERIFY(Graph(window) == nullptr);

    w.Action(menuItem)->trigger();
    QWidget* g = Graph(window);
    QVERIFY(g && g->isVisible());
    QCOMPARE(g->windowTitle(), caption);
    QCOMPARE(g->size(), QSize(TwipsToPixelsX(defaultSize.width()), TwipsToPixelsY(defaultSize.height())));
    QVERIFY(g->windowFlags() & Qt::Tool);
    QVERIFY(w.Action(button)->isChecked());

    // The toolbar button runs the same command: the shown window hides.
    w.Action(button)->trigger();
    // Hiding keeps the window loaded, unlike closing it, so g stays valid and the next trigger has
    // to bring back the same widget.
    QVERIFY(!g->isVisible());
    QVERIFY(!w.Action(button)->isChecked());
    w.Action(button)->trigger();
    QVERIFY(g->isVisible());
    QVERIFY(w.Action(button)->isChecked());
}

void TestGraphWindows::barWindowsStandBesideTheMainWindow_data()
{
    QTest::addColumn<int>("screenClass");
    QTest::addColumn<int>("overlap");  // twips the window stands inside the main window's right edge
    QTest::newRow("1024") << 1024 << 15;
    QTest::newRow("800") << 800 << 15;
    // 2490 twips is the default width of a bar window, so here its left edge stands a whole window
    // width inside the main window's right edge instead of just at it.
    QTest::newRow("640: inside the edge") << 640 << 2490;
}

void TestGraphWindows::barWindowsStandBesideTheMainWindow()
{
    QFETCH(int, screenClass);
    QFETCH(int, overlap);
    frmMain& w = open();
    // Reopened at their default places, not where they closed.
    Preferences.Remember = 0;
    // open() has already shown both windows, so they are closed and shown again to be placed for
    // the new screen class. Remember goes to 0 first because places are stored on closing.
    CloseGraphWindows();
    ScreenClass = std::int16_t(screenClass);
    Run(View::ShowPreferredGraphs);
    QWidget* average = Graph(QStringLiteral("frmGrAvGoLa"));
    QWidget* game = Graph(QStringLiteral("frmGrGameNo"));
    QVERIFY(average && game);
    const QRect main = w.frameGeometry();
    // Summed in twips and converted once at the end, so that rounding agrees with the program's.
    // At 15 twips a pixel, a main window at x 100 and 600 wide gives 1500 + 9000 - 15 = 10485
    // twips, which is pixel 699.
    const int besideLeft = PixelsToTwipsX(main.x()) + PixelsToTwipsX(main.width()) - overlap;
    QCOMPARE(average->pos(), QPoint(TwipsToPixelsX(besideLeft), main.y()));
    // The game-number window stands under it.
    QCOMPARE(game->pos(),
             QPoint(TwipsToPixelsX(besideLeft),
                    TwipsToPixelsY(PixelsToTwipsY(main.y()) + PixelsToTwipsY(average->frameGeometry().height()))));
}

void TestGraphWindows::gameNumberWindowUnderAnUnopenedAverageGoalLast()
{
    // The Avg-Goal-Last window is not open: the game-number window stands
    // where its frame would end, by its stored height (of its inside) and a
    // title bar and borders as the main window has them.
    Preferences.LoadGrAvGoLa = 0;
    // Only the height matters here; the zeros stand for values not stored.
    Store(QStringLiteral("GrAGL"), 0, 0, 0, 3600);
    frmMain& w = open();
    QVERIFY(Graph(QStringLiteral("frmGrAvGoLa")) == nullptr);
    QWidget* game = Graph(QStringLiteral("frmGrGameNo"));
    QVERIFY(game);
    // The difference between frame and inside is 0 where the platform draws no frame, and the sum
    // below still holds. With a frame top at 300 twips and 450 of decoration, the window belongs
    // at 300 + 3600 + 450 = 4350.
    const int decoration = PixelsToTwipsY(w.frameGeometry().height() - w.geometry().height());
    QCOMPARE(game->pos().y(), TwipsToPixelsY(PixelsToTwipsY(w.frameGeometry().y()) + 3600 + decoration));
}

void TestGraphWindows::openingPlace_data()
{
    QTest::addColumn<QRect>("stored");    // twips
    QTest::addColumn<QRect>("expected");  // twips; a coordinate of -1 is the centred default
    QTest::newRow("stored") << QRect(1500, 900, 7200, 4800) << QRect(1500, 900, 7200, 4800);
    QTest::newRow("nothing stored") << QRect(0, 0, 0, 0) << QRect(-1, -1, 6810, 4500);
    // Each value falls back by itself: a left of 0 is centred while the top and the size stay as
    // stored.
    QTest::newRow("left 0") << QRect(0, 900, 7200, 4800) << QRect(-1, 900, 7200, 4800);
    QTest::newRow("width 0") << QRect(1500, 900, 0, 4800) << QRect(1500, 900, 6810, 4800);
    // A place that no screen shows loses both coordinates but keeps its stored size.
    QTest::newRow("off every screen") << QRect(300000, 300000, 7200, 4800) << QRect(-1, -1, 7200, 4800);
}

void TestGraphWindows::openingPlace()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    // QRect(x, y, w, h) keeps the four values as given.
    Store(QStringLiteral("GrSeries"), stored.x(), stored.y(), stored.width(), stored.height());
    frmMain& w = open();
    w.Action(mnuStatsGraphSeries)->trigger();
    QWidget* g = Graph(QStringLiteral("frmGrSeries"));
    QVERIFY(g);
    // Centring goes by the default size even when a different size is stored: the "left 0" row
    // opens 7200 wide but is centred as if it were 6810.
    const int centredLeft = (ScreenWidthTwips() - 6810) / 2;
    const int centredTop = (ScreenHeightTwips() - 4500) / 2;
    QCOMPARE(PlaceOf(g), Pixels(expected.x() == -1 ? centredLeft : expected.x(),
                                expected.y() == -1 ? centredTop : expected.y(), expected.width(), expected.height()));
}

void TestGraphWindows::closingStoresThePlace_data()
{
    QTest::addColumn<int>("remember");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Remember 1") << 1 << false << true;
    QTest::newRow("Remember 0") << 0 << false << false;
    QTest::newRow("minimised") << 1 << true << false;
}

void TestGraphWindows::closingStoresThePlace()
{
    QFETCH(int, remember);
    QFETCH(bool, minimised);
    QFETCH(bool, stored);
    Preferences.Remember = std::int16_t(remember);
    // Known values that differ from the place the window is moved to below, so the same four keys
    // show both a write and the lack of one.
    Store(QStringLiteral("GrRunAvg"), 1500, 900, 7200, 4800);
    frmMain& w = open();
    w.Action(mnuStatsGraphRunAvg)->trigger();
    QWidget* g = Graph(QStringLiteral("frmGrRunAvg"));
    QVERIFY(g);
    g->move(TwipsToPixelsX(3000), TwipsToPixelsY(1500));
    g->resize(TwipsToPixelsX(7500), TwipsToPixelsY(5100));
    if (minimised) {
        g->showMinimized();
        QTRY_VERIFY(g->isMinimized());
    }
    QTest::mouseClick(g->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    // Graph() runs the deferred deletion, so g dangles from here on.
    QVERIFY(Graph(QStringLiteral("frmGrRunAvg")) == nullptr);
    QVERIFY(!w.Action(tbGrRunAvg)->isChecked());
    const QStringList expected =
        stored ? QStringList{"3000", "1500", "7500", "5100"} : QStringList{"1500", "900", "7200", "4800"};
    QCOMPARE((QStringList{StoredSetting("GrRunAvgLeft"), StoredSetting("GrRunAvgTop"), StoredSetting("GrRunAvgWidth"),
                          StoredSetting("GrRunAvgHeight")}),
             expected);
}

void TestGraphWindows::windowsFollowAnEditAndCloseWithTheLeague()
{
    Preferences.LoadGrSeries = 1;
    Preferences.LoadGrRunAvg = 1;
    frmMain& w = open();
    const QStringList names{"frmGrAvGoLa", "frmGrGameNo", "frmGrSeries", "frmGrRunAvg"};
    QList<QImage> before;
    for (const QString& name : names) before << PictureOf(Graph(name));

    // A third week: every graph shows it.
    WeekSlot& week = CurrentLeague.league.week(3);
    // Three games of 290 lift the league average from 185 (1110 pins over 6 games) to 220 (1980
    // over 9), enough to change each picture visibly.
    week.WeekDate = 35021.0;
    for (int g = 1; g <= 3; ++g) week.Score[std::size_t(g)] = 290;
    LeagueChanged();
    for (int i = 0; i < names.size(); ++i) {
        QWidget* g = Graph(names[i]);
        const QImage after = PictureOf(g);
        QVERIFY2(after != before[i], qPrintable(names[i]));
        // What it shows is what it draws from the league now.
        g->findChild<WindowSurface*>(QStringLiteral("picGraph"))->Redraw();
        QVERIFY2(PictureOf(g) == after, qPrintable(names[i]));
    }

    // Closing the league unloads all four, each storing its place.
    ClearLeague();
    // In the order of names, since the loop pairs them by index; the first prefix, GrAGL, does not
    // follow from its window's name.
    const QStringList prefixes{"GrAGL", "GrGameNo", "GrSeries", "GrRunAvg"};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(Graph(names[i]) == nullptr, qPrintable(names[i]));
        QVERIFY2(StoredSetting(prefixes[i] + QStringLiteral("Left")) != QLatin1String("absent"),
                 qPrintable(prefixes[i]));
    }
    for (const char* button : {tbGrAvGoLa, tbGrGameNo, tbGrSeries, tbGrRunAvg})
        QVERIFY(!w.Action(QLatin1String(button))->isChecked());
}

void TestGraphWindows::minimisedWindowIsNotRedrawn()
{
    open();
    QWidget* g = Graph(QStringLiteral("frmGrAvGoLa"));
    QVERIFY(g);
    // Minimising and restoring go through the window system and take effect later, hence this wait
    // and the QTRY checks.
    QVERIFY(QTest::qWaitForWindowExposed(g));
    g->showMinimized();
    QTRY_VERIFY(g->isMinimized());
    const QImage before = PictureOf(g);

    // Moves the goal from 190 to 250, so a redraw would change the picture; an unchanged one shows
    // that the command passed over the minimised window.
    CurrentLeague.league.SeasonGoal = 250;
    Run(View::RedrawGraphs);
    QCOMPARE(PictureOf(g), before);

    // Restored, it shows the league as it is now.
    g->showNormal();
    QTRY_VERIFY(!g->isMinimized());
    QTRY_VERIFY(PictureOf(g) != before);
}

void TestGraphWindows::lineGraphButtons()
{
    frmMain& w = open();
    w.Action(mnuStatsGraphSeries)->trigger();
    QWidget* g = Graph(QStringLiteral("frmGrSeries"));
    QVERIFY(g);
    // A size other than the default shows that the buttons keep their distance from the right and
    // bottom edges: Print lands at 7485, 5250 twips and Close at 8175, 5250.
    g->resize(TwipsToPixelsX(9000), TwipsToPixelsY(6000));
    auto* print = g->findChild<QPushButton*>(QStringLiteral("btnPrint"));
    auto* close = g->findChild<QPushButton*>(QStringLiteral("btnClose"));
    QVERIFY(print && close);
    QCOMPARE(print->text(), QStringLiteral("&Print"));
    QCOMPARE(close->text(), QStringLiteral("&Close"));
    QCOMPARE(print->pos(), QPoint(TwipsToPixelsX(9000 - 1515), TwipsToPixelsY(6000 - 750)));
    QCOMPARE(close->pos(), QPoint(TwipsToPixelsX(9000 - 825), TwipsToPixelsY(6000 - 750)));

    // Smaller than this the plot would turn inside out and run into the keys.
    g->resize(5, 5);
    QCOMPARE(g->size(), QSize(TwipsToPixelsX(2700), TwipsToPixelsY(2700)));

    // "&Print" asks to print the graph; No prints nothing.
    m_fx->prompter().expectMessage(Answer::No, QStringLiteral("One (1) page will be printed, continue?"),
                                   QStringLiteral("Print Graph?"));
    // The prompt comes up while the click is being handled, so its answer has to be lined up
    // beforehand.
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(g->isVisible());
}

void TestGraphWindows::minimisedAndRestoredWithTheMainWindow()
{
    frmMain& w = open();
    QWidget* g = Graph(QStringLiteral("frmGrAvGoLa"));
    QVERIFY(g);
    w.showMinimized();
    QTRY_VERIFY(g->isMinimized());
    w.showNormal();
    QTRY_VERIFY(!g->isMinimized());
}

void TestGraphWindows::everyGraphOfEverySampleLeague()
{
    QVERIFY(m_fx->useSampleDatafile());
    frmMain& w = m_fx->createMainWindow();
    InstallGraphWindows(w);
    const QStringList names{"frmGrAvGoLa", "frmGrGameNo", "frmGrSeries", "frmGrRunAvg"};
    for (int n = 1; n <= LeagueCount(); ++n) {
        // Records count from 1, and OpenLeague() loads the one numbered here, so the number is set
        // first.
        CurrentLeague.recordNumber = std::int16_t(n);
        QVERIFY(OpenLeague());
        SetLeagueOpenState();
        Run(View::ShowPreferredGraphs);
        // These actions toggle, so they show the line graphs only if ClearLeague() closed them at
        // the end of the previous pass.
        for (const char* item : {mnuStatsGraphSeries, mnuStatsGraphRunAvg}) w.Action(QLatin1String(item))->trigger();
        for (const QString& name : names) {
            QWidget* g = Graph(name);
            QVERIFY2(g && g->isVisible(), qPrintable(QStringLiteral("%1 of league %2").arg(name).arg(n)));
            // Something besides the background was drawn.
            const QImage picture = PictureOf(g);
            // The middle of the picture lies within the plot in both window shapes, while the
            // corner pixel is background.
            QVERIFY(picture.pixel(picture.width() / 2, picture.height() / 2) != picture.pixel(0, 0));
        }
        ClearLeague();
    }
}

void TestGraphWindows::reopensWhereItClosed()
{
    // The place is the frame's corner both ways, so a window with a frame
    // does not creep each time it is opened.
    open();
    QWidget* g = Graph(QStringLiteral("frmGrAvGoLa"));
    const QRect before = PlaceOf(g);
    CloseGraphWindows();
    Run(View::ShowPreferredGraphs);
    // Looked up again because closing destroyed the first window; its place was copied into before
    // while it still existed.
    g = Graph(QStringLiteral("frmGrAvGoLa"));
    QCOMPARE(PlaceOf(g), before);
}

QTEST_MAIN(TestGraphWindows)
#include "test_graphwindows.moc"
