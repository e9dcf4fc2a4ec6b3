#include "app/startup.h"

#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/fonts.h"
#include "app/icons.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/sound.h"
#include "app/tipofday.h"
#include "app/twips.h"
#include "core/datafile.h"
#include "core/datafilelock.h"
#include "core/store.h"

// The shipped files are compiled into this static library, where nothing
// refers to their initialiser; without this call the linker would drop them.
// Q_INIT_RESOURCE declares a function and so must stand outside a namespace.
static void InitShippedFiles() { Q_INIT_RESOURCE(pinvale); }

namespace pv {

namespace {

StartupDelays& Delays()
{
    static StartupDelays delays;
    return delays;
}

// While a modal window is up at the end of the tip delay, how often to look
// again whether it has closed.
constexpr int ModalWaitMs = 250;

// The splash: the product picture in a raised frame, no title bar.
QWidget* MakeSplash()
{
    auto* splash = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName(QStringLiteral("frmSplash"));
    splash->setWindowTitle(QStringLiteral("Pinvale 95"));
    splash->setFrameStyle(QFrame::Panel | QFrame::Raised);
    splash->setLineWidth(2);
    auto* layout = new QVBoxLayout(splash);
    layout->setContentsMargins(3, 3, 3, 3);
    auto* picture = new QLabel(splash);
    picture->setObjectName(QStringLiteral("imgProduct"));
    picture->setPixmap(ProductPicture(SplashPictureWidth, SplashPictureHeight));
    layout->addWidget(picture);
    splash->setFixedSize(splash->sizeHint());
    return splash;
}

// Takes the lock of the datafile for the program's whole run, or says why
// this copy of the program cannot run and returns false.
bool TakeDatafileLock(DatafileLock& lock)
{
    const Status taken = lock.acquire(DatafileName, ProgramHolder);
    switch (lock.refusal()) {
    case DatafileLock::Refusal::None:
        return true;
    case DatafileLock::Refusal::FolderUnwritable:
        // Where no lock file can be made no save can be made either; the
        // leagues are still there to be looked at.
        return true;
    case DatafileLock::Refusal::HeldElsewhere:
        Tell(QStringLiteral("The datafile is already in use, so this copy of Pinvale 95 will close without "
                            "changing anything.\n\n") +
                 QString::fromStdString(taken.reason),
             QStringLiteral("Datafile in Use"), Icon::Exclamation);
        return false;
    case DatafileLock::Refusal::Failed:
        break;
    }
    ReportFailure(taken, QStringLiteral("Pinvale 95"),
                  QStringLiteral("Pinvale 95 could not lock its datafile and will close without changing anything."));
    return false;
}

// A datafile longer than any datafile can be is not read at all: reading it
// would take the processor and the memory for nothing. The program opens
// with no leagues shown and leaves the file as it is, so that the user can
// restore a backup over it.
bool RefuseTooLargeDatafile()
{
    const QFileInfo datafile(QString::fromLatin1(DatafileName));
    if (!datafile.isFile() || static_cast<std::uintmax_t>(datafile.size()) <= MaxDatafileBytes) return false;
    SeasonFolderList.clear();
    Tell(QStringLiteral("The datafile %1 is too large to be read (%2 bytes; a datafile of %3 leagues, the most it can "
                        "hold, has %4). Pinvale 95 opens with no leagues shown and leaves the file as it is.")
             .arg(QString::fromLatin1(DatafileName))
             .arg(datafile.size())
             .arg(MaxLeagues)
             .arg(static_cast<qulonglong>(MaxDatafileBytes)),
         QStringLiteral("Datafile"), Icon::Critical);
    return true;
}

// Deriving the folders settles the datafile: a journal that could not be
// rolled back was set aside, and the user is told so once.
void DeriveFoldersAtStart()
{
    TakeJournalNotice();  // one left by an earlier run in this process
    ReportFailure(DeriveSeasonFolders(), QStringLiteral("Pinvale 95"),
                  QStringLiteral("The season folders could not be read from the datafile."));
    const std::string notice = TakeJournalNotice();
    if (!notice.empty()) Tell(QString::fromStdString(notice), QStringLiteral("Datafile"), Icon::Exclamation);
}

}  // namespace

QString InstalledFilesFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pinvale"));
}

QString StartupFilePath(const char* name)
{
    static const bool shipped = (InitShippedFiles(), true);
    (void)shipped;
    const QString fileName = QString::fromLatin1(name);
    if (FileExists(name)) return fileName;
    const QString installed = InstalledFilesFolder() + QLatin1Char('/') + fileName;
    if (QFileInfo(installed).isFile()) return installed;
    const QString copy = QStringLiteral(":/shipped/") + fileName;
    return QFile::exists(copy) ? copy : QString();
}

void SetStartupDelays(const StartupDelays& delays) { Delays() = delays; }

StartupDelays CurrentStartupDelays() { return Delays(); }

struct Startup::Impl {
    // First, so that it goes last: after the main window and its last save.
    DatafileLock lock;
    bool running = false;
    PieceInstaller installPieces;
    QWidget* splash = nullptr;
    std::unique_ptr<frmMain> main;
    std::optional<BusyPointer> busy;
    QTimer splashDelay;
    QTimer tipDelay;
    bool started = false;
};

Startup::Startup(PieceInstaller installPieces, QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->installPieces = std::move(installPieces);
    d->splashDelay.setSingleShot(true);
    d->tipDelay.setSingleShot(true);
    connect(&d->splashDelay, &QTimer::timeout, this, &Startup::loadMainWindow);
    connect(&d->tipDelay, &QTimer::timeout, this, &Startup::tipDelayRanOut);
}

Startup::~Startup() { delete d->splash; }

bool Startup::run()
{
    if (d->started) return d->running;
    d->started = true;
    if (!TakeDatafileLock(d->lock)) return false;
    d->running = true;
    d->splash = MakeSplash();
    d->busy.emplace();
    CentreOnScreen(d->splash);
    d->splash->show();
    d->splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    BuildFontSets();
    ReadPreferences();
    DetermineScreenClass();
    if (!RefuseTooLargeDatafile()) DeriveFoldersAtStart();
    PlayStartupSound();
    d->splashDelay.start(Delays().splash);
    return true;
}

QWidget* Startup::splash() const { return d->splash; }

frmMain* Startup::mainWindow() const { return d->main.get(); }

void Startup::loadMainWindow()
{
    d->main = std::make_unique<frmMain>();
    if (d->installPieces) d->installPieces(*d->main);
    d->main->Load();
    d->busy.reset();
    // The tree comes up with the window, not before it.
    d->main->ShowSeasonTree(false);
    d->main->show();
    d->main->ShowSeasonTree(true);
    delete d->splash;
    d->splash = nullptr;
    d->tipDelay.start(Delays().tip);
    emit mainWindowShown();
}

void Startup::tipDelayRanOut()
{
    d->tipDelay.stop();
    QCoreApplication::processEvents();
    if (Preferences.ShowTips == 1 && QApplication::activeModalWidget() != nullptr) {
        // The tip would open over the user's window; it waits for it instead.
        d->tipDelay.start(ModalWaitMs);
        return;
    }
    if (Preferences.ShowTips == 1) ShowTipOfTheDay();
    emit tipDelayDone();
}

}  // namespace pv
