#include <QFile>
#include <QTest>

#include "app/preferences.h"
#include "app/sound.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

QString ShippedChime() { return QStringLiteral(PINVALE_TEST_DATA "/../../resources/pvale.wav"); }

// Whether the multimedia library is mapped into this process.
bool MultimediaLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

}  // namespace

class TestSound : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<pvtest::ProgramFixture>(); }
    void cleanup()
    {
        // A play must end (or give up) by itself; the test never cuts it short.
        QTRY_VERIFY_WITH_TIMEOUT(!StartupSoundPlaying(), 15000);
        // Checked while the fixture still exists, because the failure text comes from it.
        QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
        m_fx.reset();
    }

    void multimediaLoadsWithTheFirstPlay();
    void playsOnlyWithFileAndPreference_data();
    void playsOnlyWithFileAndPreference();

private:
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

// The program does not pay for the multimedia library at start-up: it comes
// with the first sound played. Runs first, before any play in this process.
void TestSound::multimediaLoadsWithTheFirstPlay()
{
    QVERIFY(!MultimediaLoaded());
    Preferences.PlaySounds = 0;
    PlayStartupSound();
    QVERIFY(!MultimediaLoaded());
    Preferences.PlaySounds = 1;
    PlayStartupSound();
    QVERIFY(MultimediaLoaded());
}

void TestSound::playsOnlyWithFileAndPreference_data()
{
    QTest::addColumn<QString>("file");  // "": none, "chime": the shipped one, "junk": not a wave
    QTest::addColumn<int>("playSounds");
    QTest::addColumn<bool>("started");

    QTest::newRow("no file here: the shipped chime") << "" << 1 << true;
    QTest::newRow("no file here, sounds off") << "" << 0 << false;
    QTest::newRow("sounds off") << "chime" << 0 << false;
    QTest::newRow("chime") << "chime" << 1 << true;
    QTest::newRow("nonzero other than 1") << "chime" << 2 << true;
    // Content that is no wave still has to count as a start: the counter tells that a play was
    // begun, not that it was heard.
    QTest::newRow("not a wave file") << "junk" << 1 << true;
}

void TestSound::playsOnlyWithFileAndPreference()
{
    QFETCH(QString, file);
    QFETCH(int, playSounds);
    QFETCH(bool, started);

    const QString target = m_fx->path(QStringLiteral("pvale.wav"));
    if (file == QStringLiteral("chime")) {
        QVERIFY(QFile::copy(ShippedChime(), target));
    } else if (file == QStringLiteral("junk")) {
        QFile junk(target);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is no RIFF file");
    }
    Preferences.PlaySounds = std::int16_t(playSounds);

    // The difference is compared, not the total, so plays started by earlier rows do not matter.
    const int before = StartupSoundPlaysStarted();
    PlayStartupSound();
    QCOMPARE(StartupSoundPlaysStarted() - before, started ? 1 : 0);
    if (!started) QVERIFY(!StartupSoundPlaying());
    // Whatever the audio system does offscreen, nothing was asked.
}

QTEST_MAIN(TestSound)
#include "test_sound.moc"
