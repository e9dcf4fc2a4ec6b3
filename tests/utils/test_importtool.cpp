// Runs the built pinvale-utils in the test's working folder: import-v4 and
// import-raw once where they succeed and once where they must refuse, the
// datafile byte for byte as it was after a refusal.

#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "core/dates.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;

namespace {

// The exit code starts at -1, so a run that never started or never finished can't be mistaken for
// the 0 or 2 the tests expect.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and collects both streams. If the program fails to start or is still
// running after 30 seconds, the untouched Outcome comes back with -1 and empty texts.
Outcome RunUtils(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(PINVALE_UTILS), args);
    Outcome outcome;
    if (!process.waitForFinished(30000)) return outcome;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is reported as -1
    // too.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

int SafetyCopies() { return int(ListSafetyCopies(DatafileName).size()); }

}  // namespace

class TestImportTool : public QObject {
    Q_OBJECT

private slots:
    void init() { fx = std::make_unique<pvtest::ProgramFixture>(); }
    void cleanup() { fx.reset(); }

    void importV4AddsTheSeason();
    void importV4RefusesAMalformedFile();
    void importRawWritesTheWeeks();
    void importRawRefusesAMalformedFile();

private:
    void writeFile(const QString& name, const QStringList& lines);
    std::unique_ptr<pvtest::ProgramFixture> fx;
};

// Ends each line with CR LF, the last one included. A failed QVERIFY here marks the test as failed
// but returns only from this helper; the caller runs on.
void TestImportTool::writeFile(const QString& name, const QStringList& lines)
{
    QFile f(fx->path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

namespace {

QStringList Summary()
{
    return {"",
            "",
            "",
            "",
            "",
            "Season summary for Jane Doe at Sunset Lanes",
            "",
            "",
            "League name: Tuesday Mixed",
            "Team name: Pin Pals",
            "Start: 9/3/96",
            "End: 4/29/97"};
}

QStringList Scores(const QString& week2)
{
    return {"", "", "", "", "Week Date G1 G2 G3 Series Avg Hdcp Total", "", "9/3/96 180 301 205 585", week2};
}

}  // namespace

void TestImportTool::importV4AddsTheSeason()
{
    QVERIFY(fx->writeDatafile({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter"))}));
    // Upper case here and lower case in the argument: the summary has to be found whatever its
    // case.
    writeFile(QStringLiteral("FALL96.SUM"), Summary());
    writeFile(QStringLiteral("fall96.gms"), Scores(QStringLiteral("9/10/96 190 200 210")));

    const Outcome run = RunUtils({QStringLiteral("import-v4"), QStringLiteral("fall96"), QStringLiteral("Fall 96")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
    QVERIFY2(run.out.contains(QStringLiteral("league 2")), qPrintable(run.out));
    QCOMPARE(LeagueCount(), 2);
    const League stored = pvtest::StoredLeague(*fx, 2);
    QCOMPARE(stored.LeagueDescription.trimmed(), std::string("Fall 96"));
    QCOMPARE(stored.HouseName.trimmed(), std::string("Sunset Lanes"));
    QCOMPARE(int(stored.GamesPerWeek), 3);
    // The five games are 180, 205, 190, 200 and 210. The 301 is above the highest possible score,
    // so it adds neither pins nor a game.
    QCOMPARE(int(stored.SeasonGoal), 207);  // 985 / 5 = 197 + 10
    QCOMPARE(stored.week(2).Score[3], std::int16_t(210));
    QCOMPARE(stored.ExtraText[FolderText].trimmed(), std::string(DefaultFolderName));
    QCOMPARE(SafetyCopies(), 1);
}

void TestImportTool::importV4RefusesAMalformedFile()
{
    QVERIFY(fx->writeDatafile({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter"))}));
    const QByteArray before = pvtest::DatafileBytes(*fx);
    writeFile(QStringLiteral("fall96.sum"), Summary());
    writeFile(QStringLiteral("fall96.gms"), Scores(QStringLiteral("9/10/96 190 abc 210")));

    const Outcome run = RunUtils({QStringLiteral("import-v4"), QStringLiteral("fall96"), QStringLiteral("Fall 96")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("fall96.gms, line 8: \"abc\" is not a score.")), qPrintable(run.err));
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
    // The malformed line is found before the copy is made, so a refusal leaves no safety copy
    // behind.
    QCOMPARE(SafetyCopies(), 0);
}

void TestImportTool::importRawWritesTheWeeks()
{
    League lg = pvtest::LeagueIn(QStringLiteral("Fives"), QStringLiteral("Winter"), 1);
    // Starts at five games so that the change to three, taken from the first line's date and three
    // scores, can be seen.
    lg.GamesPerWeek = 5;
    QVERIFY(fx->writeDatafile({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter")), lg}));
    // League 1 is the neighbour that must not change while league 2 is rewritten.
    const QByteArray first = pvtest::RecordBytesOf(*fx, 1);
    writeFile(QStringLiteral("import.txt"), {"9/5/24 178 301 201", "9/12/24 210 188 169"});

    const Outcome run = RunUtils({QStringLiteral("import-raw"), QStringLiteral("2")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
    const League stored = pvtest::StoredLeague(*fx, 2);
    QCOMPARE(int(stored.GamesPerWeek), 3);
    // The 301 in the file is stored as -1, the mark for no game.
    QCOMPARE(stored.week(1).Score[2], std::int16_t(-1));
    QCOMPARE(stored.week(2).WeekDate, DateSerial(2024, 9, 12));
    QCOMPARE(pvtest::RecordBytesOf(*fx, 1), first);
    QCOMPARE(SafetyCopies(), 1);
}

void TestImportTool::importRawRefusesAMalformedFile()
{
    QVERIFY(fx->writeDatafile({pvtest::LeagueIn(QStringLiteral("One"), QStringLiteral("Winter"))}));
    const QByteArray before = pvtest::DatafileBytes(*fx);
    // The first line sets three games a week, so the second, with one score, is too short.
    writeFile(QStringLiteral("import.txt"), {"9/5/24 178 301 201", "9/12/24 210"});

    const Outcome run = RunUtils({QStringLiteral("import-raw"), QStringLiteral("1")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("import.txt, line 2: the line needs a date and 3 scores.")),
             qPrintable(run.err));
    QCOMPARE(pvtest::DatafileBytes(*fx), before);
}

QTEST_MAIN(TestImportTool)
#include "test_importtool.moc"
