// Every statistics window and the trophy case, opened as a user opens them on
// every league of the sample datafile and of a datafile of damaged records:
// none may crash, read outside the record or ask an unexpected question, and
// on the sample's leagues every label and table cell shows its text whole.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

#include "app/mainwindow.h"
#include "app/views.h"
#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/weekgamefigures.h"
#include "scores/scoresgrid.h"
#include "stats/gridstatswindows.h"
#include "stats/leaguestatswindow.h"
#include "stats/rangewindows.h"
#include "support/programfixture.h"
#include "trophies/trophycase.h"

using namespace pv;

namespace {

// The main window's scores grid, which its piece made and hosts there.
QTableWidget& GridOf(const pv::frmMain& w)
{
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("Grid1"));
    Q_ASSERT(grid != nullptr);
    return *grid;
}

// Records as damage leaves them: games per week beyond nine, balls and lane
// conditions beyond their tables, scores below -1 and above 300, dates and
// points that are no numbers, lanes that are no lane numbers, adjustments
// that leave no games; a season of 99 weeks of the highest scores; and a
// record of zeros, whose 99 weeks are all dated day 0.
std::vector<League> DamagedLeagues()
{
    League damaged;
    damaged.LeagueDescription = "Damaged";
    damaged.GamesPerWeek = 200;
    damaged.AdjGames = -40;
    damaged.AdjPins = -100000;
    damaged.SeasonGoal = 32767;
    damaged.EndDate = std::nan("");
    const double dates[] = {std::nan(""), 1e12, -1e12, DateSerial(1996, 9, 3), std::numeric_limits<double>::infinity()};
    const char* lanes[] = {"-3-4", "99999-x", "0-1", "", "12-"};
    for (int w = 1; w <= 5; ++w) {
        WeekSlot& slot = damaged.week(w);
        slot.WeekDate = dates[w - 1];
        slot.WeekLanes = lanes[w - 1];
        slot.WeekPointsWon = w == 1 ? std::nanf("") : std::numeric_limits<float>::infinity();
        slot.WeekPointsLost = -1e30f;
        for (int g = 1; g <= MaxGames; ++g) {
            const std::int16_t scores[] = {-5, 30000, 32767, -32768, 95, 0, 300, -1, 5};
            slot.Score[std::size_t(g)] = scores[std::size_t((g + w) % 9)];
            slot.BallUsed[std::size_t(g)] = std::uint8_t(77 + g);
            slot.LaneCond[std::size_t(g)] = std::uint8_t(200 + g);
        }
    }

    League highest;
    highest.LeagueDescription = "Highest";
    highest.GamesPerWeek = MaxGames;
    highest.AdjGames = 32767;
    highest.AdjPins = std::numeric_limits<std::int32_t>::max();
    for (int w = 1; w <= WeekSlots; ++w) {
        WeekSlot& slot = highest.week(w);
        slot.WeekDate = DateSerial(1996, 9, 3) + 7.0 * (w - 1);
        for (int g = 1; g <= MaxGames; ++g) slot.Score[std::size_t(g)] = 32767;
    }

    const RecordBytes zeros{};
    return {damaged, highest, DecodeRecord(zeros.data(), zeros.size())};
}

// The modal windows of the menus, each with the button that closes it and
// the buttons clicked before.
struct ModalWindow {
    const char* action;
    const char* name;
    std::vector<const char*> clicks;
};

const ModalWindow ModalWindows[] = {
    {"mnuStatsLeague", "frmStatsLeague", {"buttClose"}},
    {"mnuStatsBall", "frmStatsBall", {"buttClose"}},
    {"mnuStatsLaneCondition", "frmStatsLaneCondition", {"buttClose"}},
    {"mnuStatsLaneNumbers", "frmStatsLaneNumbers", {"buttClose"}},
    {"mnuStatsMonth", "frmStatsMonth", {"buttClose"}},
    {"mnuStatsRange", "frmRange", {"btnCalculate", "btnClose"}},
    {"mnuStatsWhatIf", "frmWhatIf", {"btnCalculate", "btnClose"}},
    {"mnuLeagueTrophy", "frmTrophyCase", {"buttClose"}},
};

QWidget* Window(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(name) && top->isVisible()) return top;
    return nullptr;
}

QPushButton* Button(QWidget* window, const char* name) { return window->findChild<QPushButton*>(QLatin1String(name)); }

// Clicks `name` while it is enabled, at most `limit` times; `each` runs
// after every click.
void ClickWhileEnabled(QWidget* window, const char* name, int limit, const std::function<void()>& each)
{
    QPushButton* button = Button(window, name);
    QVERIFY2(button != nullptr, name);
    for (int i = 0; i < limit && button->isEnabled(); ++i) {
        QTest::mouseClick(button, Qt::LeftButton);
        each();
    }
}

// The texts of `window` that do not fit their controls: a label narrower
// than its one line of text, a table cell narrower than its text.
QStringList CutTexts(QWidget* window)
{
    constexpr int CellMargin = 6;  // pixels the cell's frame and padding take
    QStringList cut;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->isVisible() || !label->pixmap().isNull()) continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > label->contentsRect().width())
            cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                       .arg(label->objectName(), label->text())
                       .arg(needed)
                       .arg(label->contentsRect().width());
    }
    for (const QTableWidget* table : window->findChildren<QTableWidget*>()) {
        const QFontMetrics metrics(table->font());
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                if (item == nullptr || item->text().isEmpty()) continue;
                const int needed = metrics.horizontalAdvance(item->text()) + CellMargin;
                if (needed > table->columnWidth(c))
                    cut << QStringLiteral("%1 (%2, %3) \"%4\" needs %5 px, has %6")
                               .arg(table->objectName())
                               .arg(r)
                               .arg(c)
                               .arg(item->text())
                               .arg(needed)
                               .arg(table->columnWidth(c));
            }
    }
    return cut;
}

}  // namespace

class TestEveryLeague : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void everyWindowOpensOnEveryLeague_data();
    void everyWindowOpensOnEveryLeague();

private:
    void openModal(const ModalWindow& window);
    void openGridWindows();

    // Notes the cut texts of `window` when the league's texts must fit.
    void noteCutTexts(QWidget* window);

    std::unique_ptr<pvtest::ProgramFixture> fx;
    frmMain* w = nullptr;
    bool m_mustFit = false;  // the sample's texts fit; a damaged record's need not
    QStringList m_cut;
};

void TestEveryLeague::noteCutTexts(QWidget* window)
{
    if (!m_mustFit || window == nullptr) return;
    for (const QString& text : CutTexts(window)) {
        const QString entry = window->objectName() + QLatin1Char(' ') + text;
        if (!m_cut.contains(entry)) m_cut << entry;
    }
}

void TestEveryLeague::cleanup()
{
    CloseGridStatsWindows();
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestEveryLeague::everyWindowOpensOnEveryLeague_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("sample datafile") << true;
    QTest::newRow("damaged datafile") << false;
}

void TestEveryLeague::everyWindowOpensOnEveryLeague()
{
    QFETCH(bool, sample);
    m_mustFit = sample;
    m_cut.clear();
    fx = std::make_unique<pvtest::ProgramFixture>();
    QVERIFY(sample ? fx->useSampleDatafile() : fx->writeDatafile(DamagedLeagues()));
    w = &fx->createMainWindow(false);
    InstallScoresGrid(*w);
    InstallLeagueStatistics(*w);
    InstallRangeAndCellWindows(*w);
    InstallTrophyCase(*w);
    w->Load();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    const int leagues = LeagueCount();
    QVERIFY(leagues >= 3);
    for (int n = 1; n <= leagues; ++n) {
        CurrentLeague.recordNumber = n;
        QVERIFY(OpenLeague().ok());
        Run(View::FillScoresGrid);
        SetLeagueOpenState();
        for (const ModalWindow& window : ModalWindows) {
            openModal(window);
            if (QTest::currentTestFailed()) return;
        }
        openGridWindows();
        if (QTest::currentTestFailed()) return;
        CloseGridStatsWindows();
    }
    QVERIFY2(m_cut.isEmpty(), qPrintable(m_cut.join(QLatin1Char('\n'))));
}

void TestEveryLeague::openModal(const ModalWindow& window)
{
    bool shown = false;
    fx->prompter().expectModal(
        [&](QDialog& d) {
            shown = true;
            (void)QTest::qWaitForWindowExposed(&d);
            noteCutTexts(&d);
            for (const char* click : window.clicks) {
                QPushButton* button = Button(&d, click);
                if (button == nullptr) {
                    QTest::qFail(
                        qPrintable(
                            QStringLiteral("%1 has no %2").arg(QLatin1String(window.name), QLatin1String(click))),
                        __FILE__, __LINE__);
                    d.reject();
                    break;
                }
                QTest::mouseClick(button, Qt::LeftButton);
            }
            return d.result();
        },
        QLatin1String(window.name));
    QAction* action = w->Action(QLatin1String(window.action));
    QVERIFY2(action != nullptr && action->isEnabled(), window.action);
    action->trigger();
    QVERIFY2(shown, window.name);
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
}

// The game window on the first cell, the week window stepped from the first
// week to the last and back, the game-number window across every game.
void TestEveryLeague::openGridWindows()
{
    const int weeks = WeeksBowled(CurrentLeague.league);
    const int games = CurrentLeague.league.games();
    if (weeks < 1 || games < 1) return;
    GridOf(*w).setCurrentCell(1, 1);
    if (HasBowledGame(CurrentLeague.league, 1, 1)) {
        w->Action(QStringLiteral("mnuGridGameStats"))->trigger();
        QTRY_VERIFY(Window("frmStatsCell") != nullptr);
        noteCutTexts(Window("frmStatsCell"));
    }
    w->Action(QStringLiteral("mnuGridWeekStats"))->trigger();
    QTRY_VERIFY(Window("frmStatsRow") != nullptr);
    QWidget* week = Window("frmStatsRow");
    noteCutTexts(week);
    ClickWhileEnabled(week, "btnNextWeek", WeekSlots, [&] { noteCutTexts(week); });
    ClickWhileEnabled(week, "btnLastWeek", WeekSlots, [] {});
    w->Action(QStringLiteral("mnuGridColumnStats"))->trigger();
    QTRY_VERIFY(Window("frmStatsCol") != nullptr);
    QWidget* column = Window("frmStatsCol");
    noteCutTexts(column);
    ClickWhileEnabled(column, "btnNextGame", MaxGames, [&] { noteCutTexts(column); });
    ClickWhileEnabled(column, "btnLastGame", MaxGames, [] {});
    QVERIFY2(fx->prompterClean(), qPrintable(fx->prompterFailures()));
}

QTEST_MAIN(TestEveryLeague)
#include "test_everyleague.moc"
