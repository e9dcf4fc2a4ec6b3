#pragma once

// The start-up: the splash window with the product picture, the settings,
// fonts, screen class, season folders and start-up sound, then, one delay
// later, the main window, and one more delay later the tip of the day.

#include <functional>
#include <memory>

#include <QObject>

class QString;
class QTimer;
class QWidget;

namespace pv {

class frmMain;

// The two one-shot delays of the start-up, in milliseconds.
struct StartupDelays {
    int splash = 2500;  // from the splash's steps to the main window
    int tip = 3500;     // from the main window's load to the tip of the day

    bool operator==(const StartupDelays&) const = default;
};

// The delays the next Startup::run uses. Tests shorten them here; the
// program always runs with the defaults.
void SetStartupDelays(const StartupDelays& delays);
StartupDelays CurrentStartupDelays();

// The folder of the files installed with the program: share/pinvale beside
// the bin/ folder the program runs from (it need not exist: the program may
// be running from its build folder).
QString InstalledFilesFolder();

// The start-up files "Tips.txt" and "pvale.wav" are read from the working
// folder. Copies are installed with the program and also ship inside it;
// they are used when the working folder has none of its own, so the program
// started from anywhere still has its tips and its chime. The path to open
// `name` by: the working folder's file when FileExists(name), else the
// installed copy in InstalledFilesFolder(), else the shipped copy (a
// ":/shipped/" resource path), else "" when there is none.
QString StartupFilePath(const char* name);

// Installs the program's windows and views into the main window once it
// exists and before it loads (its load builds the season tree and refreshes
// the summary, which those pieces provide).
using PieceInstaller = std::function<void(frmMain&)>;

class Startup : public QObject {
    Q_OBJECT
public:
    explicit Startup(PieceInstaller installPieces, QObject* parent = nullptr);
    ~Startup() override;

    // Takes the datafile's lock, then shows the splash and runs the start-up
    // steps: busy pointer, centre the splash, font sets, preferences, screen
    // class, season folders (a failure is shown, start-up goes on; a journal
    // set aside meanwhile is told once; a datafile too large to be read is
    // not read, and the program opens with no leagues), start-up sound; then
    // starts the splash delay and returns true. Runs once.
    //
    // The lock is held until this object is destroyed, after the main window.
    // When another copy of the program or a tool holds it, or the lock file is
    // no ordinary file, run says so in a message box and returns false: no
    // window is made and nothing is read or written, and the program ends. In
    // a folder where no lock file can be made (nothing can be saved there
    // anyway) the program starts without the lock.
    bool run();

    // The splash window while it is up, else nullptr.
    QWidget* splash() const;
    // The main window once the splash delay has run out, else nullptr. It
    // lives as long as this object.
    frmMain* mainWindow() const;

signals:
    // The main window is loaded and shown and the splash is closed.
    void mainWindowShown();
    // The tip delay has run out and, when ShowTips is 1, the tip was shown.
    // A modal window that is up when the delay runs out (one the user opened
    // meanwhile) is waited for: the tip comes once it has closed.
    void tipDelayDone();

private:
    void loadMainWindow();
    void tipDelayRanOut();

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace pv
