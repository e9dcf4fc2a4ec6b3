/*
 * Checks the trophy case window from the awards worked out for a small league to the frames,
 * pictures and lines on the screen. Most tests call startWithLeague, which writes the league to a
 * datafile, opens it and returns the main window; RunModal then takes one function that opens the
 * dialog and another that checks it while it is up and closes it. The line positions are tested
 * without a window, on a surface that records what is printed. The program fixture is built anew
 * for each test, and its prompter's failures are reported in cleanup.
 */
#include <algorithm>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "app/mainwindow.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "core/dates.h"
#include "core/store.h"
#include "core/trophies.h"
#include "support/programfixture.h"
#include "support/recordingsurface.h"
#include "support/seasonhelpers.h"
#include "trophies/badgepictures.h"
#include "trophies/trophycase.h"

using namespace pv;

namespace {

// A three-game league of two weeks that receives some awards of every
// column and not others, with the widest lines of each column: week 2's
// 650 is 110 over three times week 1's 180.
League FixtureLeague()
{
    League lg;
    lg.LeagueDescription.setUtf8("Winter 96 Friday Mixed");
    lg.ExtraText[FolderText].setUtf8("Winter 96");
    lg.GamesPerWeek = 3;
    // Week 1 totals 541, an average of 180 in whole pins, and 3 * 180 = 540; week 2 totals 650,
    // hence the 110 over. The best game, 230, reaches the 225 badge but not the 250, the best
    // series reaches 650 but not 700, and neither week has three equal games: week 1 misses by one
    // pin. Changing a score moves these borders, and with them the expectations in the tests
    // below.
    const int scores[2][3] = {{180, 180, 181}, {230, 230, 190}};
    for (int w = 1; w <= 2; ++w) {
        WeekSlot& slot = lg.week(w);
        // Week 1 falls on the start date itself and week 2 seven days later.
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        // The table counts from 0, the slot's games from 1.
        for (int g = 1; g <= 3; ++g) slot.Score[std::size_t(g)] = std::int16_t(scores[w - 1][g - 1]);
    }
    return lg;
}

// Takes twips and converts position and size each on its own, giving the rectangle a widget's
// geometry is compared with.
QRect PixelRect(int left, int top, int width, int height)
{
    return {TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height)};
}

}  // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one, and after
// each row of a test with data.
class TestTrophyCase : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensShowsTheBadgesAndCloses_data();
    void opensShowsTheBadgesAndCloses();
    void windowWritesTheRoutinesLines();
    void linesStandBesideTheirBadges();
    void everyLineFitsBeforeTheNextColumn();
    void nothingOpensWithoutALeague();
    void screenshot();

private:
    frmMain& startWithLeague(const League& league);

    std::unique_ptr<pvtest::ProgramFixture> fx;
};

void TestTrophyCase::init() { fx = std::make_unique<pvtest::ProgramFixture>(); }

// The failures are read before the fixture is destroyed, and checked only afterwards: QVERIFY2
// returns at once when it fails, which would otherwise skip the reset.
void TestTrophyCase::cleanup()
{
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

// The datafile must exist before the window is made and loaded, and the trophy case is installed
// before Load. Problems are only warned about because QVERIFY contains a plain return, which does
// not compile in a function that returns a reference.
frmMain& TestTrophyCase::startWithLeague(const League& league)
{
    if (!fx->writeDatafile({league})) qWarning("datafile not written");
    frmMain& w = fx->createMainWindow(false);
    InstallTrophyCase(w);
    w.Load();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    // Records count from 1, so this picks the only league in the datafile for OpenLeague.
    CurrentLeague.recordNumber = 1;
    if (!OpenLeague()) qWarning("league not opened");
    SetLeagueOpenState();
    return w;
}

// The same window is opened both ways, by triggering the menu's action and by a mouse click on the
// toolbar button.
void TestTrophyCase::opensShowsTheBadgesAndCloses_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("menu") << "mnuLeagueTrophy" << false;
    QTest::newRow("toolbar") << "tbTrophy" << true;
}

void TestTrophyCase::opensShowsTheBadgesAndCloses()
{
    QFETCH(QString, command);
    QFETCH(bool, toolbar);
    frmMain& w = startWithLeague(FixtureLeague());
    const auto awards = TrophyCase(CurrentLeague.league);

    // Set inside the checks, so that a command which opens no window fails at the end instead of
    // passing with nothing checked.
    bool shown = false;
    const int result = pvtest::RunModal(
        *fx, QStringLiteral("frmTrophyCase"),
        [&](QDialog& d) {
            shown = true;
            QCOMPARE(d.windowTitle(), QStringLiteral("Trophy Case"));
            QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));
            // Equal smallest and largest sizes mean that the window cannot be resized.
            QCOMPARE(d.minimumSize(), d.maximumSize());
            auto* surface = pvtest::Find<WindowSurface>(d, QStringLiteral("picTrophyCase"));
            QVERIFY(surface != nullptr);
            QCOMPARE(surface->BackColor(), QColor(0xC0, 0xC0, 0xC0));

            for (const Award& a : awards) {
                const QString name = QString::fromLatin1(a.rule->panel);
                auto* panel = pvtest::Find<QFrame>(d, name);
                QVERIFY2(panel != nullptr, qPrintable(name));
                QVERIFY2(panel->isVisible(), qPrintable(name));
                // A received award stands out from the window; one not received is pressed in.
                QCOMPARE(panel->frameShadow(), a.received ? QFrame::Raised : QFrame::Sunken);
                QCOMPARE(panel->geometry(), PixelRect(BadgeLeft(a.rule->column), BadgeTop(a.rule->row), 1125, 600));
                // The picture's name is the panel's with its first three letters exchanged, so
                // Pnl225Game holds pic225Game.
                auto* picture = panel->findChild<QLabel*>(QStringLiteral("pic") + name.mid(3));
                QVERIFY2(picture != nullptr, qPrintable(name));
                QCOMPARE(picture->geometry(), PixelRect(30, 30, 1050, 525));
                QVERIFY(!picture->pixmap().isNull());
            }
            // Received in every column, and not received in every column.
            QCOMPARE(pvtest::Find<QFrame>(d, "Pnl225Game")->frameShadow(), QFrame::Raised);
            // These names are fixed by hand from the fixture's scores. The loop above takes its
            // expectations from TrophyCase itself, so it would agree even with a wrong award.
            QCOMPARE(pvtest::Find<QFrame>(d, "Pnl250Game")->frameShadow(), QFrame::Sunken);
            QCOMPARE(pvtest::Find<QFrame>(d, "Pnl650Series")->frameShadow(), QFrame::Raised);
            QCOMPARE(pvtest::Find<QFrame>(d, "Pnl700Series")->frameShadow(), QFrame::Sunken);
            QCOMPARE(pvtest::Find<QFrame>(d, "Pnl100OverSeries")->frameShadow(), QFrame::Raised);
            QCOMPARE(pvtest::Find<QFrame>(d, "PnlTriplicate")->frameShadow(), QFrame::Sunken);

            auto* close = pvtest::Find<QPushButton>(d, QStringLiteral("buttClose"));
            QVERIFY(close != nullptr);
            QCOMPARE(close->text(), QStringLiteral("&Close"));
            QVERIFY(d.rect().contains(close->geometry()));
            pvtest::Click(d, QStringLiteral("buttClose"));
            // Retried while events are processed, as the window need not be gone the moment the
            // click returns.
            QTRY_VERIFY(!d.isVisible());
        },
        [&] {
            if (toolbar) {
                // The button is found through its action, so this also shows that the action is on
                // the toolbar.
                QWidget* button = w.Toolbar1->widgetForAction(w.Action(command));
                QVERIFY(button != nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                w.Action(command)->trigger();
            }
        });
    QVERIFY(shown);
    QCOMPARE(result, int(QDialog::Accepted));
}

// The window's surface holds exactly what the lines of the open league's
// awards write on a surface of its size.
void TestTrophyCase::windowWritesTheRoutinesLines()
{
    frmMain& w = startWithLeague(FixtureLeague());
    pvtest::RunModal(
        *fx, QStringLiteral("frmTrophyCase"),
        [&](QDialog& d) {
            auto* surface = pvtest::Find<WindowSurface>(d, QStringLiteral("picTrophyCase"));
            QVERIFY(surface != nullptr);
            // Child surfaces start smaller than the window's, so their
            // pictures take its size exactly.
            QWidget holder;
            WindowSurface expected(&holder);
            expected.setGeometry(surface->geometry());
            expected.SetBackColor(surface->BackColor());
            WindowSurface blank(&holder);
            blank.setGeometry(surface->geometry());
            blank.SetBackColor(surface->BackColor());
            // The awards are worked out from a fresh fixture league, not the open one, so a
            // difference brought in by storing and reading the league would show too.
            WriteAwardLines(expected, TrophyCase(FixtureLeague()));
            QCOMPARE(surface->Picture(), expected.Picture());
            // Guards the comparison above, which would also hold if neither surface had anything
            // written on it.
            QVERIFY(surface->Picture() != blank.Picture());
            pvtest::Click(d, QStringLiteral("buttClose"));
        },
        [&] { w.Action(QStringLiteral("mnuLeagueTrophy"))->trigger(); });
}

void TestTrophyCase::linesStandBesideTheirBadges()
{
    pvtest::RecordingSurface s;
    s.scaleWidth = 9000;
    const auto awards = TrophyCase(FixtureLeague());
    WriteAwardLines(s, awards);

    const auto prints = s.prints();
    // Runs on through all the awards, so the prints must come in the order of the awards and of
    // the lines within each.
    std::size_t k = 0;
    for (const Award& a : awards) {
        for (const BadgeLine& line : a.lines) {
            QVERIFY(k < prints.size());
            const pvtest::SurfaceCall& p = prints[k++];
            QCOMPARE(p.text, QString::fromStdString(line.text));
            QCOMPARE(p.font, 15);
            // To the right of the badge: its width of 1125 twips and a gap of 60.
            QCOMPARE(p.x, BadgeLeft(a.rule->column) + 1125 + 60);
            QCOMPARE(p.y, BadgeTop(a.rule->row) + line.offset);
        }
    }
    // Nothing may be printed beyond the awards' lines.
    QCOMPARE(k, prints.size());
    // Two of them by their place in the window: the first badge's number
    // and the triplicate's first line.
    QCOMPARE(prints[1].text, QStringLiteral("Number: 6"));
    // The first column starts at 60, so the line starts at 60 + 1125 + 60 = 1245; its height is
    // the badge's top, 90, plus an offset of 135.
    QCOMPARE(prints[1].x, 60 + 1125 + 60);
    QCOMPARE(prints[1].y, 90 + 135);
    // Looked up by its place, because its index depends on how many lines the awards before it
    // have. Its column starts at 5640, and 1185 is the badge's width plus the gap.
    const auto triplicate = std::find_if(
        prints.begin(), prints.end(), [](const pvtest::SurfaceCall& c) { return c.y == 2610 && c.x == 5640 + 1185; });
    QVERIFY(triplicate != prints.end());
    QCOMPARE(triplicate->text, QStringLiteral("Not Received"));
}

// No line runs into the next column's badges or past the window's right
// edge in the screen font; the fixture holds the widest lines.
void TestTrophyCase::everyLineFitsBeforeTheNextColumn()
{
    frmMain& w = startWithLeague(FixtureLeague());
    pvtest::RunModal(
        *fx, QStringLiteral("frmTrophyCase"),
        [&](QDialog& d) {
            auto* surface = pvtest::Find<WindowSurface>(d, QStringLiteral("picTrophyCase"));
            QVERIFY(surface != nullptr);
            // The width is measured in the font that is set, so it must be the one the lines are
            // written in, 15.
            surface->SetFont(15);
            // The limit for column 1 is the left side of column 2, for column 2 that of column 3,
            // and for column 3 the surface's full width; hence the index column - 1.
            const int edges[] = {BadgeLeft(2), BadgeLeft(3), surface->ScaleWidth()};
            for (const Award& a : TrophyCase(CurrentLeague.league)) {
                for (const BadgeLine& line : a.lines) {
                    const QString text = QString::fromStdString(line.text);
                    const int right = BadgeLeft(a.rule->column) + 1185 + surface->TextWidth(text);
                    QVERIFY2(right < edges[a.rule->column - 1], qPrintable(text));
                }
            }
            pvtest::Click(d, QStringLiteral("buttClose"));
        },
        [&] { w.Action(QStringLiteral("mnuLeagueTrophy"))->trigger(); });
}

void TestTrophyCase::nothingOpensWithoutALeague()
{
    frmMain& w = fx->createMainWindow();
    InstallTrophyCase(w);
    // Record 0 means that no league is open. The command must then end without asking or telling
    // the user anything.
    CurrentLeague.recordNumber = 0;
    Run(View::TrophyCase);
    QVERIFY(fx->prompter().asked().empty());
}

// Each badge's numbers are in its column's colour; the window is kept
// beside the test program for a look.
void TestTrophyCase::screenshot()
{
    frmMain& w = startWithLeague(FixtureLeague());
    pvtest::RunModal(
        *fx, QStringLiteral("frmTrophyCase"),
        [&](QDialog& d) {
            for (const AwardRule& rule : AwardTable) {
                auto* picture = d.findChild<QLabel*>(QStringLiteral("pic") + QString::fromLatin1(rule.panel).mid(3));
                QVERIFY(picture != nullptr);
                // In this format each pixel reads as fully opaque, as does the colour from rgb(),
                // so the two can be compared as plain numbers.
                const QImage image = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
                const QRgb colour = BadgeColour(rule.test).rgb();
                // One pixel of exactly the badge's colour is enough; both loops stop as soon as it
                // is found.
                bool found = false;
                for (int y = 0; y < image.height() && !found; ++y)
                    for (int x = 0; x < image.width() && !found; ++x) found = image.pixel(x, y) == colour;
                QVERIFY2(found, rule.panel);
            }
            const QImage shot = d.grab().toImage();
            QVERIFY(!shot.isNull());
            shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("trophycase.png")));
            pvtest::Click(d, QStringLiteral("buttClose"));
        },
        [&] { w.Action(QStringLiteral("mnuLeagueTrophy"))->trigger(); });
}

// The .moc file has to be included below because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
QTEST_MAIN(TestTrophyCase)
#include "test_trophycase.moc"
