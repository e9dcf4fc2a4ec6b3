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
#include "core/frames.h"
#include "core/framescsv.h"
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

// Goes through QFile::encodeName so that the path has the bytes Qt itself uses for file names;
// Shown is the way back. A path that skipped this pair could name another file when the name has
// accented letters.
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

// "1 game", "12 games".
QString Games(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 game") : QStringLiteral("%1 games").arg(count);
}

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
    std::vector<GameFrames> frames;
    if (ReportFailure(StoredFramesOf(league, frames), ExportLeagueTitle, ExportFailedText)) return;

    const QString proposed =
        QDir(QDir::homePath())
            .filePath(QString::fromStdString(CsvFileStem(league)) + QLatin1String(ScoresCsvExtension));
    const QString chosen = CurrentPrompter().chooseSaveFile(ExportLeagueTitle, proposed, CsvFilter);
    if (chosen.isEmpty()) return;

    const std::filesystem::path scores = WithCsvExtension(PathOf(chosen));
    // The chooser asked only about the name it was given: a ".csv" added to
    // it, and the setup and frames files beside it, are asked about here.
    QStringList replaced;
    for (const std::filesystem::path& file : {scores, SetupFileFor(scores), FramesFileFor(scores)}) {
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
        written = WriteLeagueCsv(scores, league, frames);
    }
    if (ReportFailure(written, ExportLeagueTitle, ExportFailedText)) return;
    QString told = QStringLiteral("The league \"%1\" was exported to\n%2\nwith its setup in\n%3")
                       .arg(Text(league.LeagueDescription), Shown(scores), Shown(SetupFileFor(scores)));
    if (FramesCsvGames(league, frames) > 0)
        told += QStringLiteral("\nand its frames in\n%1").arg(Shown(FramesFileFor(scores)));
    Tell(told, ExportLeagueTitle, Icon::Information);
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
        // A frames file there is replaced, by the league's frames or by the header alone.
        existing += std::filesystem::exists(FramesFileFor(scores), error) ? 1 : 0;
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
    std::vector<GameFrames> frames;
    Status read;
    {
        const BusyPointer busy;
        read = ReadLeagueCsv(PathOf(chosen), league, handicap, frames);
        if (read) read = IdentifyImportedLeague(league, handicap);
    }
    if (!read) {
        // The files are the user's to correct, so this is a warning and not a failure of the program.
        Tell(FailureText(read, ImportRefusedText), ImportTitle, Icon::Exclamation);
        return;
    }

    // Frames are kept under the league's identity, which it needs from now on.
    if (!frames.empty()) GiveLeagueIdentity(league);
    Status stored;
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
        // Under the identity the league holds as added to the datafile.
        stored = StoreImportedFrames(CurrentLeague.league, frames);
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
    const QString imported = QStringLiteral("The league \"%1\" was imported into the season folder \"%2\"")
                                 .arg(Text(league.LeagueDescription), Text(FixedText<40>(FolderNameOf(league))));
    if (ReportFailure(stored, QString::fromLatin1(ExtraDatabaseErrorTitle),
                      imported + QStringLiteral(", but its frames could not be stored in pvale-extra.db.")))
        return;
    Tell(frames.empty() ? imported + QLatin1Char('.')
                        : imported + QStringLiteral(" with the frames of %1.").arg(Games(frames.size())),
         ImportTitle, Icon::Information);
}

void InstallCsvCommands(frmMain& window)
{
    // The installed routines can outlive the window. The QPointer becomes null when the window is
    // destroyed, where a captured reference would dangle.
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
