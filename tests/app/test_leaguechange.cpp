// Saving the working copy and announcing the change: a save that works
// refreshes nothing by itself and the announcement refreshes each view once;
// a save that fails shows the one save message and puts the datafile's
// league back into the working copy, which the views then show.

#include <vector>

#include <QDir>
#include <QFile>
#include <QTest>

#include "app/leaguechange.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/journal.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

League TwoWeekLeague()
{
    League lg;
    lg.GamesPerWeek = 3;
    lg.BowlerName = "Pat Bowler";
    for (int w = 1; w <= 2; ++w) {
        lg.week(w).WeekDate = 45000.0 + 7 * w;
        for (int g = 1; g <= 3; ++g) lg.week(w).Score[std::size_t(g)] = std::int16_t(150 + 10 * g);
    }
    return lg;
}

const std::vector<View> EveryView = {View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs,
                                     View::RefreshStatisticsWindows};

// The league in the fixture's datafile, opened as the season tree opens it.
void OpenTheLeague(pvtest::ProgramFixture& fx)
{
    QVERIFY(fx.writeDatafile({TwoWeekLeague()}));
    CurrentLeague.recordNumber = 1;
    QVERIFY(OpenLeague());
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs, View::RefreshStatisticsWindows});
}

}  // namespace

class TestLeagueChange : public QObject {
    Q_OBJECT

private slots:
    void savedChangeIsAnnouncedOnce();
    void changeOfNamesLeavesTheGraphs();
    void failedSaveShowsTheOneMessageAndPutsTheStoredLeagueBack_data();
    void failedSaveShowsTheOneMessageAndPutsTheStoredLeagueBack();
};

void TestLeagueChange::savedChangeIsAnnouncedOnce()
{
    pvtest::ProgramFixture fx;
    OpenTheLeague(fx);
    if (QTest::currentTestFailed()) return;
    const League before = CurrentLeague.league;
    CurrentLeague.league.week(2).Score[1] = 280;

    QVERIFY(SaveWorkingCopy(before));
    QVERIFY(fx.viewLog().empty());
    LeagueChanged();

    QCOMPARE(fx.viewLog(), EveryView);
    QCOMPARE(int(CurrentLeague.league.week(2).Score[1]), 280);
    const League working = CurrentLeague.league;
    QVERIFY(OpenLeague());
    QVERIFY(CurrentLeague.league == working);
    QVERIFY(fx.prompter().asked().empty());
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

void TestLeagueChange::changeOfNamesLeavesTheGraphs()
{
    pvtest::ProgramFixture fx;
    fx.logViews({View::RefreshSummary, View::FillScoresGrid, View::RedrawGraphs, View::RefreshStatisticsWindows});
    LeagueChanged(GraphsAffected::No);
    QCOMPARE(fx.viewLog(),
             (std::vector<View>{View::RefreshSummary, View::FillScoresGrid, View::RefreshStatisticsWindows}));
}

void TestLeagueChange::failedSaveShowsTheOneMessageAndPutsTheStoredLeagueBack_data()
{
    QTest::addColumn<QString>("folderInTheWay");  // a folder of this name makes the save fail
    QTest::addColumn<bool>("datafileReadable");   // whether the stored league can still be read

    // The temporary copy cannot be written: the datafile keeps the league.
    QTest::newRow("stored league read back") << QString::fromLatin1(JournalName) << true;
    // The datafile itself is gone: the working copy is put back as it was.
    QTest::newRow("nothing to read back") << QString::fromLatin1(DatafileName) << false;
}

void TestLeagueChange::failedSaveShowsTheOneMessageAndPutsTheStoredLeagueBack()
{
    QFETCH(QString, folderInTheWay);
    QFETCH(bool, datafileReadable);
    pvtest::ProgramFixture fx;
    OpenTheLeague(fx);
    if (QTest::currentTestFailed()) return;
    const League stored = CurrentLeague.league;
    // The working copy holds something the datafile does not: a ball named
    // before the change, which a read-back drops and `before` keeps.
    CurrentLeague.league.BallName[2] = "Cobra";
    const League before = CurrentLeague.league;
    CurrentLeague.league.week(2).Score[1] = 280;

    if (folderInTheWay == QString::fromLatin1(DatafileName)) QVERIFY(QFile::remove(fx.path(folderInTheWay)));
    QVERIFY(QDir(fx.folder()).mkdir(folderInTheWay));
    fx.prompter().expectMessage(Answer::Ok, std::nullopt, QString::fromLatin1(SaveFailureTitle));

    QVERIFY(!SaveWorkingCopy(before));

    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
    QCOMPARE(fx.prompter().asked().size(), std::size_t(1));
    const pvtest::Asked& shown = fx.prompter().asked().front();
    QCOMPARE(shown.icon, Icon::Critical);
    QVERIFY2(shown.text.startsWith(QString::fromLatin1(SaveFailureText) + QStringLiteral("\n\n")),
             qPrintable(shown.text));
    QVERIFY(shown.text.size() > int(sizeof SaveFailureText) + 2);  // the reason follows
    QVERIFY(CurrentLeague.league == (datafileReadable ? stored : before));
    QCOMPARE(fx.viewLog(), EveryView);
}

QTEST_MAIN(TestLeagueChange)
#include "test_leaguechange.moc"
