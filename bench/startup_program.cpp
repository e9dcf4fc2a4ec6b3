// pvstartup-program: the program's start-up as main() runs it, in the
// current folder, with no splash wait, ending once the main window is shown
// and painted. The settings are read from "pinvale.ini" in that folder.
// Run by pvbench_startup, under callgrind and without it.

#include <QApplication>
#include <QFont>
#include <QTimer>

#include "app/settings.h"
#include "app/startup.h"
#include "core/datafile.h"
#include "program/pieces.h"

int main(int argc, char* argv[])
{
    pv::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pinvale"));
    QApplication::setOrganizationName(QStringLiteral("Pinvale"));
    QFont controls(QStringLiteral("Arial"), 8);
    controls.setStyleHint(QFont::SansSerif);
    QApplication::setFont(controls);
    pv::UseSettingsFile(QStringLiteral("pinvale.ini"));

    // No splash wait; the tip delay never runs out within one start-up.
    pv::SetStartupDelays({0, 24 * 3600 * 1000});
    pv::Startup startup(pv::InstallPieces);
    QObject::connect(&startup, &pv::Startup::mainWindowShown, &app,
                     [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    if (!startup.run()) return 1;
    const int ended = QApplication::exec();
    return ended == 0 && startup.mainWindow() != nullptr ? 0 : 1;
}
