#include <QApplication>
#include <QFont>

#include "app/startup.h"
#include "core/datafile.h"
#include "program/pieces.h"

int main(int argc, char* argv[])
{
    // A write beyond the file-size limit must fail with an error that the
    // program reports, not kill it with the edit lost; set before anything
    // writes a file.
    pv::IgnoreFileSizeSignal();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pinvale"));
    QApplication::setOrganizationName(QStringLiteral("Pinvale"));
    // The controls' face: the compact sans-serif of a classic desktop.
    QFont controls(QStringLiteral("Arial"), 8);
    controls.setStyleHint(QFont::SansSerif);
    QApplication::setFont(controls);

    pv::Startup startup(pv::InstallPieces);
    // Another copy of the program, or a tool, has the datafile: it was said
    // and there is nothing to run.
    if (!startup.run()) return 1;
    return QApplication::exec();
}
