// The program started as main() starts it keeps the datafile to itself
// until it ends: pinvale-utils, run beside it in its folder, writes nothing.

#include <memory>

#include <unistd.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app/settings.h"
#include "app/startup.h"
#include "program/pieces.h"
#include "support/programfixture.h"
#include "support/seasonhelpers.h"

using namespace pv;

class TestOneWriter : public QObject {
    Q_OBJECT

private slots:
    void aToolWaitsForTheProgramToEnd();
};

namespace {

// An exit code of -1 stands for a tool that did not finish in time or did not exit normally.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// Waits up to 30 seconds, then gives back the default Outcome, whose -1 matches neither code the
// test expects.
Outcome RunUtils(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(PINVALE_UTILS), args);
    if (!process.waitForFinished(30000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

void TestOneWriter::aToolWaitsForTheProgramToEnd()
{
    pvtest::ProgramFixture fx;
    WriteSetting(PreferencesSection, "ShowTips", "0");
    WriteSetting(PreferencesSection, "PlaySounds", "0");
    QVERIFY(fx.writeDatafile({pvtest::LeagueIn("One", "Winter"), pvtest::LeagueIn("Two", "Winter")}));
    QFile import(fx.path("import.txt"));
    QVERIFY(import.open(QIODevice::WriteOnly));
    import.write("9/5/24 178 201 199\r\n");
    import.close();

    SetStartupDelays({10, 10});
    // Held by pointer so that the test can end the program halfway through by destroying it.
    auto startup = std::make_unique<Startup>(InstallPieces);
    // The spy is attached before run(), so the signal cannot be missed.
    QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
    QVERIFY(startup->run());
    QTRY_COMPARE(shown.count(), 1);
    // Taken once the window is up, so that the later comparison covers the tool's run and not the
    // start-up.
    const QByteArray running = pvtest::DatafileBytes(fx);

    Outcome r = RunUtils({"import-raw", "2"});
    QCOMPARE(r.exitCode, 2);
    // Startup runs inside this test process, so the process the message names is the test's own.
    QVERIFY2(r.err.endsWith("pvale.bwl is open in Pinvale 95 (process " + QString::number(::getpid()) + ").\n"),
             qPrintable(r.err));
    QCOMPARE(pvtest::DatafileBytes(fx), running);

    // The program ends: the lock goes with it, and the import runs.
    startup.reset();
    SetStartupDelays({});
    r = RunUtils({"import-raw", "2"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The first score of the imported line, 178, is game 1 of week 1 in league 2, the league named
    // on the command line.
    QCOMPARE(pvtest::StoredLeague(fx, 2).week(1).Score[1], std::int16_t(178));
    QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));
}

QTEST_MAIN(TestOneWriter)
#include "test_onewriter.moc"
