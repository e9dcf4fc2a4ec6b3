#pragma once

// The start-up: the splash window with the product picture, the settings,
// fonts, screen class, season folders and start-up sound, then, one delay
// later, the main window, and one more delay later the tip of the day.

#include <functional>
#include <memory>

#include <QObject>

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

// Installs the later pieces of the program into the main window once it
// exists and before it loads (its load builds the season tree and refreshes
// the summary, which those pieces provide).
using PieceInstaller = std::function<void(frmMain&)>;

class Startup : public QObject {
    Q_OBJECT
public:
    explicit Startup(PieceInstaller installPieces, QObject* parent = nullptr);
    ~Startup() override;

    // Shows the splash and runs the start-up steps: busy pointer, centre the
    // splash, font sets, preferences, screen class, season folders (a
    // failure is shown, start-up goes on), start-up sound; then starts the
    // splash delay and returns. Runs once.
    void run();

    // The splash window while it is up, else nullptr.
    QWidget* splash() const;
    // The main window once the splash delay has run out, else nullptr. It
    // lives as long as this object.
    frmMain* mainWindow() const;

signals:
    // The main window is loaded and shown and the splash is closed.
    void mainWindowShown();
    // The tip delay has run out (and the tip, when ShowTips is 1, was shown).
    void tipDelayDone();

private:
    void loadMainWindow();
    void tipDelayRanOut();

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace pv
