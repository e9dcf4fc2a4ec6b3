/*
 * Drives the program's start-up through a Startup object and checks it stage by stage, along with
 * the busy notice, the busy pointer and the reporting of failures. The call to run() does the
 * early work at once: lock, settings, folders, sound and splash. The main window and the tip
 * follow from delays that pass only while the event loop runs, so the tests wait on signals for
 * them. Messages and modal windows are answered by the fixture's prompter, which must be told what
 * to expect before the step that asks.
 */
#include <memory>

#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/startup.h"
#include "app/twips.h"
#include "app/views.h"
#include "app/windowpositions.h"
#include "core/datafile.h"
#include "core/journal.h"
#include "core/store.h"
#include "support/programfixture.h"
#include "support/standintree.h"

using namespace pv;

namespace {

// Short enough to keep the tests quick, long enough to tell the two apart.
constexpr StartupDelays TestDelays{30, 60};

// The comparison yields a bool, which adds 0 or 1. Only entries of kind modal count, so a message
// with the same text would not.
int ModalsAsked(const pvtest::ScriptedPrompter& p, const QString& name)
{
    int n = 0;
    for (const pvtest::Asked& a : p.asked()) n += a.kind == "modal" && a.text == name;
    return n;
}

// topLevelWidgets also lists hidden windows, so one that was closed but not yet destroyed must be
// filtered out by its visibility.
QWidget* VisibleTopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// The expected place of a window of `size` centred on the screen.
QPoint CentredOnScreen(QSize size)
{
    // The halving is done in twips and only the result is turned into pixels, since halving in
    // pixels could round differently. At 15 twips to a pixel, a 400 pixel window on a 1024 pixel
    // screen gives (15360 - 6000) / 2 = 4680 twips, or 312 pixels.
    return {TwipsToPixelsX((ScreenWidthTwips() - PixelsToTwipsX(size.width())) / 2),
            TwipsToPixelsY((ScreenHeightTwips() - PixelsToTwipsY(size.height())) / 2)};
}

// Accepts strong yellows: (255, 255, 0) passes, while white fails on blue and black fails on red.
// Loose limits leave room for small differences in shade.
bool IsBackground(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80; }

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupSequence_data();
    void startupSequence();
    void startupReadsTheSettingsFirst();
    void tipWaitsForAModalWindow();
    void startupFiles_data();
    void startupFiles();
    void startupSound_data();
    void startupSound();
    void folderFailureIsShownAndStartupGoesOn();
    void aCopyThatCannotLockTheDatafileStops_data();
    void aCopyThatCannotLockTheDatafileStops();
    void foreignJournalIsSetAsideAndToldOnce();
    void tooLargeDatafileIsNotRead();

    void busyNotice_data();
    void busyNotice();
    void busyNoticeIsOneWindow();
    void busyPointerNests();

    void reportFailure_data();
    void reportFailure();

private:
    std::unique_ptr<pvtest::ProgramFixture> fx;
    // Declared after the fixture, so it would also be destroyed before it if cleanup had not
    // already released both.
    std::unique_ptr<Startup> startup;
};

// The short delays have to be set before a test creates its Startup, and cleanup puts the default
// ones back.
void TestStartup::init()
{
    fx = std::make_unique<pvtest::ProgramFixture>();
    SetStartupDelays(TestDelays);
}

void TestStartup::cleanup()
{
    // The order counts: the notice and the Startup go while the fixture still exists, and the
    // failures are copied out before the fixture that holds the prompter is released. The check
    // comes last because a failing QVERIFY2 returns at once and would skip the rest of the
    // teardown.
    HideBusyNotice();
    startup.reset();
    SetStartupDelays({});
    const QString failures = fx->prompterFailures();
    fx.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestStartup::startupSequence_data()
{
    QTest::addColumn<QString>("showTips");  // the stored text, "" = absent
    QTest::addColumn<bool>("tipShown");

    QTest::newRow("ShowTips 1") << "1" << true;
    QTest::newRow("ShowTips absent") << "" << true;
    QTest::newRow("ShowTips 0") << "0" << false;
    // Only the value 1 shows the tip. A stored 2 does not, although it is nonzero, and an absent
    // key counts as 1.
    QTest::newRow("ShowTips 2") << "2" << false;
}

void TestStartup::startupSequence()
{
    QFETCH(QString, showTips);
    QFETCH(bool, tipShown);
    if (!showTips.isEmpty()) WriteSetting(PreferencesSection, "ShowTips", showTips);
    // Scripted only when the tip is due, so that in the other rows a tip would come without an
    // expectation.
    if (tipShown) fx->prompter().expectModal([](QDialog&) { return int(QDialog::Accepted); }, "frmTipOfDay");

    int installs = 0;
    int treeBuilds = 0;
    // Called by Startup with the loaded but still hidden main window. Installing the tree builder
    // here is early enough for the load to use it, which the count of tree builds confirms later.
    startup = std::make_unique<Startup>([&](frmMain& w) {
        ++installs;
        QVERIFY(!w.isVisible());
        InstallView(View::BuildSeasonTree, [&] { ++treeBuilds; });
        pvtest::HostedTree(w);
    });
    // Both spies are connected before run(), so no emission can be missed.
    QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
    QSignalSpy tipDone(startup.get(), &Startup::tipDelayDone);

    startup->run();
    // The splash is up, centred, with the busy pointer; no main window yet.
    QWidget* splash = startup->splash();
    // No event loop has run since run() returned, so the splash must already be up while the main
    // window cannot have come yet.
    QVERIFY(splash && splash->isVisible());
    QCOMPARE(splash->objectName(), QStringLiteral("frmSplash"));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    const QLabel* picture = splash->findChild<QLabel*>("imgProduct");
    QVERIFY(picture && !picture->pixmap().isNull());
    QCOMPARE(splash->pos(), CentredOnScreen(splash->size()));
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(!startup->mainWindow());
    QCOMPARE(installs, 0);

    // The splash delay: the main window loaded, shown with its tree, the splash gone.
    QTRY_COMPARE(shown.count(), 1);
    frmMain* w = startup->mainWindow();
    QVERIFY(w);
    QCOMPARE(MainWindow(), w);
    QVERIFY(w->isVisible());
    QVERIFY(pvtest::HostedTree(*w).isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Pinvale 95"));
    // Two different things are checked: that Startup has let go of its splash, and that no such
    // window is left on the screen.
    QVERIFY(!startup->splash());
    QVERIFY(!VisibleTopLevel("frmSplash"));
    QCOMPARE(installs, 1);
    QCOMPARE(treeBuilds, 1);  // installed before the load built the tree
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(tipDone.count(), 0);

    // The tip delay runs out once, showing the tip only when ShowTips is 1.
    QTRY_COMPARE(tipDone.count(), 1);
    QCOMPARE(ModalsAsked(fx->prompter(), "frmTipOfDay"), tipShown ? 1 : 0);
    // wait() returns false when the time passes without a signal. Several tip delays are allowed,
    // long enough for a repeating timer to give itself away.
    QVERIFY(!tipDone.wait(4 * TestDelays.tip));
    QCOMPARE(ModalsAsked(fx->prompter(), "frmTipOfDay"), tipShown ? 1 : 0);
    QCOMPARE(shown.count(), 1);
}

void TestStartup::startupReadsTheSettingsFirst()
{
    QVERIFY(fx->useSampleDatafile());
    // ConfirmExit 0 and LoadGrSeries 1 are the opposites of the defaults, so they can only come
    // from the file. ShowTips 0 keeps the tip away, for which no answer is scripted.
    WriteSetting(PreferencesSection, "ConfirmExit", "0");
    WriteSetting(PreferencesSection, "LoadGrSeries", "1");
    WriteSetting(PreferencesSection, "ShowTips", "0");
    // Stale values planted on purpose: run() has to replace the screen class and set the record
    // number back to 0.
    ScreenClass = 0;
    CurrentLeague.recordNumber = 3;

    std::vector<std::string> foldersWhenInstalled;
    // Copies the folder list at the moment the main window is handed over. Comparing the copy with
    // the final list shows that the folders were read before that and not changed since.
    startup = std::make_unique<Startup>([&](frmMain&) { foldersWhenInstalled = SeasonFolderList; });
    startup->run();
    // Checked straight after run(), before the event loop turns, so all of this must be done while
    // only the splash is up.
    QCOMPARE(Preferences.ConfirmExit, std::int16_t(0));
    QCOMPARE(Preferences.LoadGrSeries, std::int16_t(1));
    QCOMPARE(ScreenClass, ScreenClassForWidth(ScreenWidthTwips()));
    QVERIFY(!ScreenFonts[16].family().isEmpty());
    QVERIFY(!PrinterFonts[1].family().isEmpty());
    QVERIFY(!SeasonFolderList.empty());
    QCOMPARE(CurrentLeague.recordNumber, std::int16_t(0));

    QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
    QTRY_COMPARE(shown.count(), 1);
    QVERIFY(foldersWhenInstalled == SeasonFolderList);
    // The main window was placed for the screen class just found.
    const TwipsRect r = ReadMainWindowPosition(ScreenClass);
    // Turns the position for the found class from twips into pixels. With the class still at the
    // planted 0, the window could land elsewhere.
    QCOMPARE(startup->mainWindow()->pos(), QPoint(TwipsToPixelsX(r.left), TwipsToPixelsY(r.top)));
}

void TestStartup::tipWaitsForAModalWindow()
{
    // A null installer is allowed: Startup then goes on without that step.
    startup = std::make_unique<Startup>(nullptr);
    QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
    QSignalSpy tipDone(startup.get(), &Startup::tipDelayDone);
    startup->run();
    QTRY_COMPARE(shown.count(), 1);

    // The user opens a modal window during the tip delay.
    QDialog dialog(startup->mainWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    // The tip is put off, not dropped: the signal stays away as long as the modal window is open,
    // well past the delay, and comes after it closes.
    QVERIFY(!tipDone.wait(4 * TestDelays.tip));
    QCOMPARE(ModalsAsked(fx->prompter(), "frmTipOfDay"), 0);

    // Closed, it lets the tip come, once.
    fx->prompter().expectModal([](QDialog&) { return int(QDialog::Accepted); }, "frmTipOfDay");
    dialog.close();
    QTRY_COMPARE(tipDone.count(), 1);
    QCOMPARE(ModalsAsked(fx->prompter(), "frmTipOfDay"), 1);
    QVERIFY(!tipDone.wait(4 * TestDelays.tip));
}

// A file in the working folder comes first and is given by its bare name, then the copy built into
// the resources. With neither, the path is empty.
void TestStartup::startupFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inWorkingFolder");
    QTest::addColumn<QString>("path");

    QTest::newRow("own tips win") << "Tips.txt" << true << "Tips.txt";
    QTest::newRow("shipped tips") << "Tips.txt" << false << ":/shipped/Tips.txt";
    QTest::newRow("own chime wins") << "pvale.wav" << true << "pvale.wav";
    QTest::newRow("shipped chime") << "pvale.wav" << false << ":/shipped/pvale.wav";
    QTest::newRow("nothing shipped") << "PVALE.HLP" << false << "";
}

void TestStartup::startupFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, inWorkingFolder);
    QFETCH(QString, path);
    if (inWorkingFolder) {
        QFile own(fx->path(name));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine\n");
    }
    QCOMPARE(StartupFilePath(name.toLatin1().constData()), path);
    // Only resource paths, which begin with a colon, have a source file to be compared with.
    if (!path.startsWith(':')) return;
    // The shipped copy is the one in the source tree's resources.
    QFile shipped(path);
    QFile source(QStringLiteral(PINVALE_TEST_DATA "/../../resources/") + name);
    QVERIFY(shipped.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    QCOMPARE(shipped.readAll(), source.readAll());
}

void TestStartup::startupSound_data()
{
    QTest::addColumn<bool>("soundFile");
    QTest::addColumn<QString>("playSounds");
    QTest::addColumn<int>("plays");

    QTest::newRow("sounds off") << true << "0" << 0;
    QTest::newRow("no sound file here: the shipped one plays") << false << "1" << 1;
    QTest::newRow("plays") << true << "1" << 1;
}

void TestStartup::startupSound()
{
    QFETCH(bool, soundFile);
    QFETCH(QString, playSounds);
    QFETCH(int, plays);
    const QString chime = QStringLiteral(PINVALE_TEST_DATA "/../../resources/pvale.wav");
    if (soundFile) QVERIFY(QFile::copy(chime, fx->path("pvale.wav")));
    WriteSetting(PreferencesSection, "PlaySounds", playSounds);
    // The counter runs on through the whole process and is not reset between rows, so only the
    // difference is meaningful.
    const int before = StartupSoundPlaysStarted();
    startup = std::make_unique<Startup>(nullptr);
    startup->run();
    // The play is started inside run() itself, as no event loop has run by this point.
    QCOMPARE(StartupSoundPlaysStarted() - before, plays);
    // A play still under way would hold off the next row's.
    startup.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!StartupSoundPlaying(), 15000);
}

void TestStartup::folderFailureIsShownAndStartupGoesOn()
{
    // A league without a folder name must be written back, and the write
    // cannot be made while the journal's name is taken by a folder.
    League unnamed = ClearedLeague();
    unnamed.LeagueDescription = "No folder";
    QVERIFY(fx->writeDatafile({unnamed}));
    QVERIFY(QDir(fx->folder()).mkdir("pvale.jnl"));
    // The title is fixed but the text is left open with nullopt, because the reason comes from a
    // failed write; its beginning is checked separately below.
    fx->prompter().expectMessage(Answer::Ok, std::nullopt, QStringLiteral("Pinvale 95"));

    startup = std::make_unique<Startup>(nullptr);
    QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
    startup->run();
    // The message was asked within run(), ahead of the main window, and start-up still goes on to
    // show that window.
    QCOMPARE(fx->prompter().asked().size(), std::size_t(1));
    const pvtest::Asked& a = fx->prompter().asked().front();
    QCOMPARE(a.icon, Icon::Critical);
    QVERIFY2(a.text.startsWith("The season folders could not be read from the datafile.\n\n"), qPrintable(a.text));
    QVERIFY2(a.text.contains("pvale"), qPrintable(a.text));
    QTRY_COMPARE(shown.count(), 1);
    QVERIFY(startup->mainWindow()->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
    // The tip still comes (ShowTips defaults to 1); nothing was lost on disk.
    fx->prompter().expectModal([](QDialog&) { return int(QDialog::Accepted); }, "frmTipOfDay");
    QSignalSpy tipDone(startup.get(), &Startup::tipDelayDone);
    QTRY_COMPARE(tipDone.count(), 1);
    // One league makes one record, so the file still has its full length after the failed write.
    QCOMPARE(QFileInfo(fx->path("pvale.bwl")).size(), qint64(RecordSize));
}

void TestStartup::aCopyThatCannotLockTheDatafileStops_data()
{
    QTest::addColumn<bool>("lockFileIsAFolder");  // else another copy runs on the folder
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Icon>("icon");

    // Both copies live in this one process, so the process number in the message is the test's
    // own. The lock therefore has to hold between two Startup objects, not just between processes.
    QTest::newRow("a second copy") << false << "Datafile in Use"
                                   << "The datafile is already in use, so this copy of Pinvale 95 will close without "
                                      "changing anything.\n\npvale.bwl is open in Pinvale 95 (process " +
                                          QString::number(::getpid()) + ")."
                                   << Icon::Exclamation;
    QTest::newRow("a folder named as the lock file")
        << true << "Pinvale 95"
        << "Pinvale 95 could not lock its datafile and will close without changing anything.\n\nCould not lock "
           "pvale.bwl: its lock file pvale.lck is a folder, not an ordinary file."
        << Icon::Critical;
}

void TestStartup::aCopyThatCannotLockTheDatafileStops()
{
    QFETCH(bool, lockFileIsAFolder);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(Icon, icon);
    WriteSetting(PreferencesSection, "ShowTips", "0");
    // A league without a folder name, which a start-up names and writes back.
    League unnamed = ClearedLeague();
    unnamed.LeagueDescription = "No folder";
    QVERIFY(fx->writeDatafile({unnamed}));

    std::unique_ptr<Startup> first;
    if (lockFileIsAFolder) {
        QVERIFY(QDir(fx->folder()).mkdir("pvale.lck"));
    } else {
        // The first copy takes the lock and stays alive while the second one tries to start.
        first = std::make_unique<Startup>(nullptr);
        QVERIFY(first->run());
        QVERIFY(first->splash());
    }
    // Read only after the first copy has run, so a folder name it wrote back is already part of
    // the bytes. Any later difference would come from the second copy.
    QFile datafile(fx->path("pvale.bwl"));
    QVERIFY(datafile.open(QIODevice::ReadOnly));
    const QByteArray before = datafile.readAll();
    datafile.close();

    fx->prompter().expectMessage(Answer::Ok, text, title);
    Startup second(nullptr);
    QSignalSpy shown(&second, &Startup::mainWindowShown);
    QVERIFY(!second.run());
    // run() does its work once per object. Calling it again repeats the refusal without asking
    // again, and the single scripted answer would not cover a second message.
    QVERIFY(!second.run());  // runs once: asked once
    QCOMPARE(fx->prompter().asked().size(), std::size_t(1));
    QCOMPARE(fx->prompter().asked().front().icon, icon);
    QVERIFY(!second.splash());
    // The wait also turns the event loop for the first copy, whose splash delay runs out
    // meanwhile; that is why its main window can be expected further down.
    QVERIFY(!shown.wait(4 * TestDelays.splash));
    QVERIFY(!second.mainWindow());
    QVERIFY(datafile.open(QIODevice::ReadOnly));
    QCOMPARE(datafile.readAll(), before);
    datafile.close();
    // In this case no first copy exists to release the lock, and the folder is still in the way.
    if (lockFileIsAFolder) return;

    // The first copy lets the lock go as it ends; the next copy then starts.
    QVERIFY(first->mainWindow());
    first.reset();
    startup = std::make_unique<Startup>(nullptr);
    QVERIFY(startup->run());
    QVERIFY(startup->splash());
}

void TestStartup::foreignJournalIsSetAsideAndToldOnce()
{
    // A journal left open by a write to another datafile, and then this one
    // copied in by hand.
    WriteSetting(PreferencesSection, "ShowTips", "0");
    League copied = ClearedLeague();
    copied.LeagueDescription = "Copied in";
    // With a folder name present, start-up has no reason to write this league back, so the
    // datafile must keep its exact bytes.
    copied.ExtraText[FolderText] = "Winter";
    QVERIFY(fx->writeDatafile({copied}));
    QFile datafile(fx->path("pvale.bwl"));
    QVERIFY(datafile.open(QIODevice::ReadOnly));
    const QByteArray before = datafile.readAll();
    datafile.close();
    // The journal describes a change of a single byte, number 100, from 7 to 8 in a file of
    // nothing but 7s. This datafile matches neither state, so the journal cannot be applied to it.
    std::vector<std::uint8_t> other(RecordSize, 7);
    std::vector<std::uint8_t> written = other;
    written[100] = 8;
    const std::vector<std::uint8_t> journal = EncodeJournal(JournalBetween(other, written));
    QFile stale(fx->path("pvale.jnl"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(reinterpret_cast<const char*>(journal.data()), qint64(journal.size()));
    stale.close();
    fx->prompter().expectMessage(Answer::Ok,
                                 QStringLiteral("The journal pvale.jnl of an unfinished write does not belong to "
                                                "pvale.bwl as it is now, so pvale.bwl was not changed. The journal "
                                                "was kept as pvale.jnl.bad."),
                                 QStringLiteral("Datafile"));

    // The first round renames the journal, so the second finds none and stays silent. Assigning
    // the new Startup destroys the old one before run() is called, so the datafile's lock is free
    // again.
    for (int run = 0; run < 2; ++run) {
        startup = std::make_unique<Startup>(nullptr);
        QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
        startup->run();
        QTRY_COMPARE(shown.count(), 1);
    }
    QCOMPARE(fx->prompter().asked().size(), std::size_t(1));
    QCOMPARE(fx->prompter().asked().front().icon, Icon::Exclamation);
    QVERIFY(datafile.open(QIODevice::ReadOnly));
    QCOMPARE(datafile.readAll(), before);
    QVERIFY(!QFile::exists(fx->path("pvale.jnl")));
    // The journal was kept at its full length under the new name rather than deleted.
    QCOMPARE(QFileInfo(fx->path("pvale.jnl.bad")).size(), qint64(journal.size()));
    QCOMPARE(SeasonFolderList, std::vector<std::string>{"Winter"});
}

void TestStartup::tooLargeDatafileIsNotRead()
{
    // A sparse file of 1 TB: start-up neither reads it nor spins on it.
    WriteSetting(PreferencesSection, "ShowTips", "0");
    // The cast comes before the shift, since 1 << 40 would overflow an int. The result is the
    // 1099511627776 in the message; the limit named there is 32767 leagues of 25121 bytes each,
    // 823139807.
    constexpr qint64 Tera = qint64(1) << 40;
    QFile huge(fx->path("pvale.bwl"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // resize extends the file without writing its content, so a file system with sparse files
    // needs almost no space for it.
    QVERIFY(huge.resize(Tera));
    huge.close();
    fx->prompter().expectMessage(
        Answer::Ok,
        QStringLiteral("The datafile pvale.bwl is too large to be read (1099511627776 bytes; a datafile of 32767 "
                       "leagues, the most it can hold, has 823139807). Pinvale 95 opens with no leagues shown and "
                       "leaves the file as it is."),
        QStringLiteral("Datafile"));

    QElapsedTimer timer;
    timer.start();
    startup = std::make_unique<Startup>(nullptr);
    QSignalSpy shown(startup.get(), &Startup::mainWindowShown);
    startup->run();
    QTRY_COMPARE(shown.count(), 1);
    // The time runs from before the Startup is created until the main window is shown, so it
    // includes the splash delay.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(fx->prompter().asked().size(), std::size_t(1));
    QCOMPARE(fx->prompter().asked().front().icon, Icon::Critical);
    QVERIFY(SeasonFolderList.empty());
    QCOMPARE(LeagueCount(), 0);
    QCOMPARE(QFileInfo(fx->path("pvale.bwl")).size(), Tera);
    // No journal means that no write to the datafile was left under way.
    QVERIFY(!QFile::exists(fx->path("pvale.jnl")));
}

void TestStartup::busyNotice_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("backup") << "Backing up Datafile...";
    QTest::newRow("restore") << "Restoring Datafile...";
    QTest::newRow("long") << "Printing the Statistics Pages for every league of the season...";
}

void TestStartup::busyNotice()
{
    QFETCH(QString, text);
    ShowBusyNotice(text);
    // The notice has to be visible as soon as the call returns, because the work it announces may
    // not let the event loop run.
    QWidget* notice = VisibleTopLevel("BusyNotice");
    QVERIFY(notice);
    QVERIFY(!notice->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);

    // Width: the text in screen font 16 plus 600 twips; height 1100; centred.
    const QFontMetrics metrics(ScreenFonts[16]);
    const int textWidth = metrics.horizontalAdvance(text);
    // The 600 twips are added before the result is turned into pixels. At 15 twips to a pixel, a
    // text of 200 pixels gives 3000 + 600 = 3600 twips, a notice 240 pixels wide.
    const QSize size(TwipsToPixelsX(PixelsToTwipsX(textWidth) + 600), TwipsToPixelsY(1100));
    QCOMPARE(notice->size(), size);
    // The vertical place is worked out from the 1100 twips themselves and not from the pixel
    // height, which has already been rounded.
    QCOMPARE(notice->pos(), QPoint(TwipsToPixelsX((ScreenWidthTwips() - PixelsToTwipsX(size.width())) / 2),
                                   TwipsToPixelsY((ScreenHeightTwips() - 1100) / 2)));

    // The text is drawn centred across the notice, its top 400 twips down.
    const QImage image = notice->grab().toImage();
    QVERIFY(IsBackground(image.pixel(3, 3)));
    // The starting values lie outside the image, so if no ink is found right stays at -1 and the
    // check after the loop fails.
    int left = image.width(), right = -1, top = image.height();
    // A rim of 2 pixels is left out on each side, so that anything drawn along the edge is not
    // taken for text.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (!IsBackground(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    QVERIFY(right > left);
    // Compares the empty space on both sides. With a width of 240 and ink from 20 to 218, the
    // margins are 20 and 21, a difference of 1; up to 3 pixels are allowed, as glyphs rarely fill
    // their advance exactly.
    QVERIFY2(std::abs((left - 0) - (image.width() - 1 - right)) <= 3,
             qPrintable(QString("ink from %1 to %2 of %3").arg(left).arg(right).arg(image.width())));
    const int textTop = TwipsToPixelsY(400);
    // Ink starts somewhat below the top of the line, by an amount that depends on the letters, so
    // any row from there down to the baseline is accepted.
    QVERIFY2(top >= textTop && top <= textTop + metrics.ascent(), qPrintable(QString("ink starts at %1").arg(top)));

    HideBusyNotice();
    // QTRY lets the event loop run, so the notice may also vanish a moment after the call.
    QTRY_VERIFY(!VisibleTopLevel("BusyNotice"));
}

void TestStartup::busyNoticeIsOneWindow()
{
    ShowBusyNotice("Short");
    QWidget* first = VisibleTopLevel("BusyNotice");
    QVERIFY(first);
    // The width is copied because the second call might replace the window, after which the first
    // pointer must not be used.
    const int shortWidth = first->width();
    ShowBusyNotice("A rather longer notice text");
    int notices = 0;
    // Counts the visible windows of that name; a hidden leftover would not be a second notice.
    for (QWidget* w : QApplication::topLevelWidgets()) notices += w->objectName() == "BusyNotice" && w->isVisible();
    QCOMPARE(notices, 1);
    QVERIFY(VisibleTopLevel("BusyNotice")->width() > shortWidth);
    HideBusyNotice();
    HideBusyNotice();  // a second hide is harmless
    QTRY_VERIFY(!VisibleTopLevel("BusyNotice"));
}

void TestStartup::busyPointerNests()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        // Each BusyPointer lasts as long as its scope. When the inner one ends, the wait cursor
        // must remain for the outer one, and only the end of the outer one brings the normal
        // pointer back.
        BusyPointer outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            BusyPointer inner;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The message is the caller's sentence, a blank line and the reason. Without such a sentence the
// reason stands alone, with no blank lines before it.
void TestStartup::reportFailure_data()
{
    QTest::addColumn<QString>("reason");  // "" = success
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("success shows nothing") << ""
                                           << "Could not save."
                                           << "";
    QTest::newRow("what and why")
        << "Could not write pvale.bwl: No space left on device."
        << "The league could not be saved."
        << "The league could not be saved.\n\nCould not write pvale.bwl: No space left on device.";
    QTest::newRow("why alone") << "Could not read pvale.bwl: Permission denied."
                               << ""
                               << "Could not read pvale.bwl: Permission denied.";
}

void TestStartup::reportFailure()
{
    QFETCH(QString, reason);
    QFETCH(QString, what);
    QFETCH(QString, expectedText);
    const Status status = reason.isEmpty() ? Status::success() : Status::failure(reason.toStdString());
    // Scripted only for failures, so that a message shown on success would be unexpected.
    if (!reason.isEmpty()) fx->prompter().expectMessage(Answer::Ok, expectedText, QStringLiteral("Datafile"));

    // The return value tells the caller whether there was a failure, so it is true exactly when
    // the message was shown.
    QCOMPARE(ReportFailure(status, "Datafile", what), !reason.isEmpty());
    if (reason.isEmpty()) {
        QVERIFY(fx->prompter().asked().empty());
        return;
    }
    const pvtest::Asked& a = fx->prompter().asked().front();
    QCOMPARE(a.icon, Icon::Critical);
    QCOMPARE(a.buttons, Buttons::Ok);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
