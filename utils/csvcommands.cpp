#include "utils/csvcommands.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "app/busynotice.h"
#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/safetycopy.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/extradb.h"
#include "core/handicap.h"
#include "core/leaguecsv.h"
#include "core/store.h"

namespace pv {
namespace {

const QString ExportLeagueTitle = QStringLiteral("Export League to CSV");
const QString ExportAllTitle = QStringLiteral("Export All Leagues to CSV");
const QString ImportTitle = QStringLiteral("Import League from CSV");
const QString CsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");
const QString ReadFailedText = QStringLiteral("The league could not be read from the datafile.");
const QString ExportFailedText = QStringLiteral("The league could not be exported.");
const QString ImportRefusedText = QStringLiteral("The league could not be imported. Nothing was written.");

std::filesystem::path PathOf(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString Shown(const std::filesystem::path& file)
{
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(file.string())));
}

// "1 league", "3 leagues".
QString Leagues(int count) { return count == 1 ? QStringLiteral("1 league") : QStringLiteral("%1 leagues").arg(count); }

}  // namespace

void ExportLeagueCsv(frmMain& window)
{
    if (CurrentLeague.recordNumber <= 0 || !window.Action(QLatin1String(mnuLeagueExportCsv))->isEnabled()) return;
    // The stored record is written, not the working copy: opening a league
    // gives its blank lane condition names their defaults on screen only.
    RecordBytes record{};
    if (ReportFailure(ReadRecord(DatafileName, CurrentLeague.recordNumber, record), ExportLeagueTitle, ReadFailedText))
        return;
    const League league = DecodeRecord(record.data(), record.size());

    const QString proposed =
        QDir(QDir::homePath())
            .filePath(QString::fromStdString(CsvFileStem(league)) + QLatin1String(ScoresCsvExtension));
    const QString chosen = CurrentPrompter().chooseSaveFile(ExportLeagueTitle, proposed, CsvFilter);
    if (chosen.isEmpty()) return;

    const std::filesystem::path scores = WithCsvExtension(PathOf(chosen));
    // The chooser asked only about the name it was given: a ".csv" added to
    // it, and the setup file beside it, are asked about here.
    QStringList replaced;
    for (const std::filesystem::path& file : {scores, SetupFileFor(scores)}) {
        std::error_code error;
        if (file != PathOf(chosen) && std::filesystem::exists(file, error)) replaced << Shown(file);
    }
    if (!replaced.isEmpty() &&
        !AskYesNo(QStringLiteral("%1\nalready %2. Replace %3?")
                      .arg(replaced.join(QLatin1Char('\n')),
                           replaced.size() == 1 ? QStringLiteral("exists") : QStringLiteral("exist"),
                           replaced.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")),
                  ExportLeagueTitle))
        return;
    Status written;
    {
        const BusyPointer busy;
        written = WriteLeagueCsv(scores, league);
    }
    if (ReportFailure(written, ExportLeagueTitle, ExportFailedText)) return;
    Tell(QStringLiteral("The league \"%1\" was exported to\n%2\nwith its setup in\n%3")
             .arg(Text(league.LeagueDescription), Shown(scores), Shown(SetupFileFor(scores))),
         ExportLeagueTitle, Icon::Information);
}

void ExportAllLeaguesCsv(frmMain&)
{
    const QString folder = CurrentPrompter().chooseFolder(ExportAllTitle, QDir::homePath());
    if (folder.isEmpty()) return;
    const std::filesystem::path target = PathOf(folder);

    std::vector<std::filesystem::path> files;
    if (ReportFailure(AllLeaguesCsvFiles(target, files), ExportAllTitle,
                      QStringLiteral("The leagues could not be read from the datafile.")))
        return;
    if (files.empty()) {
        Tell(QStringLiteral("The datafile holds no leagues to export."), ExportAllTitle, Icon::Information);
        return;
    }
    int existing = 0;
    for (const std::filesystem::path& scores : files) {
        std::error_code error;
        existing += std::filesystem::exists(scores, error) ? 1 : 0;
        existing += std::filesystem::exists(SetupFileFor(scores), error) ? 1 : 0;
    }
    if (existing > 0 &&
        !AskYesNo(QStringLiteral("%1 of the files to be written already %2 in\n%3\nReplace them?")
                      .arg(existing)
                      .arg(existing == 1 ? QStringLiteral("exists") : QStringLiteral("exist"), Shown(target)),
                  ExportAllTitle))
        return;

    int written = 0;
    Status status;
    {
        const BusyPointer busy;
        status = WriteAllLeaguesCsv(target, written);
    }
    if (ReportFailure(status, ExportAllTitle,
                      QStringLiteral("The export stopped after %1 of %2.").arg(Leagues(written)).arg(files.size())))
        return;
    Tell(QStringLiteral("%1 exported to\n%2")
             .arg(written == 1 ? QStringLiteral("1 league was") : Leagues(written) + QStringLiteral(" were"),
                  Shown(target)),
         ExportAllTitle, Icon::Information);
}

void ImportLeagueCsv(frmMain&)
{
    const QString chosen = CurrentPrompter().chooseOpenFile(ImportTitle, QDir::homePath(), CsvFilter);
    if (chosen.isEmpty()) return;

    League league;
    HandicapSettings handicap;
    Status read;
    {
        const BusyPointer busy;
        read = ReadLeagueCsv(PathOf(chosen), league, handicap);
        if (read) read = IdentifyImportedLeague(league, handicap);
    }
    if (!read) {
        // The files are the user's to correct, so this is a warning and not a failure of the program.
        Tell(FailureText(read, ImportRefusedText), ImportTitle, Icon::Exclamation);
        return;
    }

    {
        const BusyPointer busy;
        if (!TakeSafetyCopy()) return;
        const CurrentLeagueState before = CurrentLeague;
        CurrentLeague.league = league;
        if (const Status appended = AppendLeague(); !appended) {
            CurrentLeague = before;
            ReportFailure(appended, QString::fromLatin1(SaveFailureTitle), ImportRefusedText);
            return;
        }
        const int added = CurrentLeague.recordNumber;
        // The league is in; settings that cannot be stored are told, and
        // the setup editor can store them again.
        ReportFailure(StoreImportedHandicap(CurrentLeague.league, handicap),
                      QString::fromLatin1(ExtraDatabaseErrorTitle),
                      QStringLiteral("The league's handicap settings could not be saved."));

        // The league open until now is closed so that the tree shows the new
        // one in its folder; a folder the list does not hold yet is added by
        // the tree build.
        ClearLeague();
        LeaguesChanged(added);
    }
    Tell(QStringLiteral("The league \"%1\" was imported into the season folder \"%2\".")
             .arg(Text(league.LeagueDescription), Text(FixedText<40>(FolderNameOf(league)))),
         ImportTitle, Icon::Information);
}

void InstallCsvCommands(frmMain& window)
{
    const QPointer<frmMain> w(&window);
    InstallView(View::ExportLeagueCsv, [w] {
        if (w) ExportLeagueCsv(*w);
    });
    InstallView(View::ExportAllLeaguesCsv, [w] {
        if (w) ExportAllLeaguesCsv(*w);
    });
    InstallView(View::ImportLeagueCsv, [w] {
        if (w) ImportLeagueCsv(*w);
    });
}

}  // namespace pv
