#include <cstdio>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include "app/help.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/sound.h"
#include "app/startup.h"
#include "core/datafile.h"
#include "program/pieces.h"

namespace {

constexpr char Usage[] =
    "Usage: pinvale [--data-folder[=DIR]]\n"
    "Keeps a league bowler's records: leagues in season folders, weekly scores, statistics, graphs,\n"
    "trophies and printed pages. The datafile pvale.bwl, its safety copies and the working files are\n"
    "read and written in the current folder, the data folder.\n"
    "  --data-folder      work in the folder Pinvale in the home folder (made when missing), as the\n"
    "                     applications menu starts the program\n"
    "  --data-folder=DIR  work in DIR (made when missing)\n"
    "  --files            print where the help pages, the tips, the start-up sound and its player are found, and exit\n"
    "  --help             print this text and exit\n"
    "  --version          print the version and exit\n"
    "A Tips.txt or pvale.wav in the data folder is used instead of the one installed with the program.\n";

struct Options {
    bool help = false;
    bool version = false;
    bool files = false;
    // The data folder to change to: "" for the user's own, none to stay.
    std::optional<QString> dataFolder;
};

// Our options may stand anywhere; every other argument is left to Qt.
Options ReadOptions(int argc, char* argv[])
{
    Options options;
    constexpr std::string_view FolderOption = "--data-folder";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") options.help = true;
        if (arg == "--version") options.version = true;
        if (arg == "--files") options.files = true;
        if (arg == FolderOption) options.dataFolder = QString();
        // "--data-folder=" with nothing after it is the user's own folder too.
        if (arg.starts_with("--data-folder="))
            options.dataFolder = QString::fromLocal8Bit(argv[i] + FolderOption.size() + 1);
    }
    return options;
}

// Changes to the data folder, made when missing; the reason when it cannot.
QString EnterDataFolder(QString folder)
{
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral("Pinvale"));
    if (!QDir().mkpath(folder)) return QStringLiteral("The data folder %1 could not be made.").arg(folder);
    if (!QDir::setCurrent(folder)) return QStringLiteral("The data folder %1 could not be opened.").arg(folder);
    return {};
}

// Where the program finds its files, for --files.
void PrintFiles()
{
    const auto shown = [](const QString& path) {
        if (path.isEmpty()) return QStringLiteral("(none)");
        if (path.startsWith(QLatin1Char(':'))) return QStringLiteral("(built into the program)");
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    };
    std::printf("help pages: %s\n", qPrintable(shown(pv::HelpPagesFolder())));
    std::printf("tips: %s\n", qPrintable(shown(pv::StartupFilePath("Tips.txt"))));
    std::printf("sound: %s\n", qPrintable(shown(pv::StartupFilePath("pvale.wav"))));
    std::printf("sound player: %s\n", qPrintable(shown(pv::SoundModuleFile())));
}

}  // namespace

int main(int argc, char* argv[])
{
    // A write beyond the file-size limit must fail with an error that the
    // program reports, not kill it with the edit lost; set before anything
    // writes a file.
    pv::IgnoreFileSizeSignal();

    const Options options = ReadOptions(argc, argv);
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pinvale %s\n", PINVALE_VERSION);
        return 0;
    }
    if (options.files) {
        QCoreApplication core(argc, argv);
        if (options.dataFolder) {
            if (const QString wrong = EnterDataFolder(*options.dataFolder); !wrong.isEmpty()) {
                std::fprintf(stderr, "pinvale: %s\n", qPrintable(wrong));
                return 2;
            }
        }
        PrintFiles();
        return 0;
    }

    // The display size chosen in Preferences is Qt's scaling, which is set
    // before the application object exists.
    pv::ApplyDisplayScale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pinvale"));
    QApplication::setOrganizationName(QStringLiteral("Pinvale"));
    // The desktop finds the menu entry, and with it the icon, of the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral(PINVALE_APP_ID));
    // The controls' face: the compact sans-serif of a classic desktop.
    QFont controls(QStringLiteral("Arial"), 8);
    controls.setStyleHint(QFont::SansSerif);
    QApplication::setFont(controls);

    if (options.dataFolder) {
        if (const QString wrong = EnterDataFolder(*options.dataFolder); !wrong.isEmpty()) {
            pv::Tell(wrong, QStringLiteral("Pinvale 95"), pv::Icon::Critical);
            return 1;
        }
    }

    pv::Startup startup(pv::InstallPieces);
    // Another copy of the program, or a tool, has the datafile: it was said
    // and there is nothing to run.
    if (!startup.run()) return 1;
    return QApplication::exec();
}
