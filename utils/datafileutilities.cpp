/*
 * Runs the drive and safety copy commands: confirm, do the file work under the busy notice, then
 * tell the result. A restore and a rebuild pass through ReplaceFromDrive to ReplaceDatafile, which
 * a safety copy joins directly; a backup has its own shorter path because no league has to be
 * closed for it. ReplaceDatafile repeats its work until no question is left and calls
 * ShowNewDatafile once the datafile was replaced, before the outcome is told. The file functions
 * report through UtilityResult, whose flags decide how a failure is worded.
 */
#include "utils/datafileutilities.h"

#include <functional>

#include <QAction>
#include <QDir>

#include "app/busynotice.h"
#include "app/clock.h"
#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/prompter.h"
#include "app/safetycopy.h"
#include "app/settings.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/datafileutilities.h"
#include "core/extradb.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "utils/safetycopywindow.h"

namespace pv {

namespace {

// %1 is the drive's letter, %2 its folder.
const QString BackupQuestion =
    QStringLiteral("Are you sure you wish to back-up your datafile to floppy drive %1: (%2)?  ");
const QString BackupTitle = QStringLiteral("Make Back-up");
const QString BackupNotice = QStringLiteral("Backing up Datafile...");
const QString RestoreQuestion = QStringLiteral(
    "Are you sure you wish to restore your datafile from Drive %1: (%2)? Your current datafile will be overwritten.  ");
const QString RebuildQuestion = QStringLiteral(
    "Are you sure you wish to rebuild your datafile from Drive %1: (%2)? Your current datafile will be overwritten.  ");
const QString AttentionTitle = QStringLiteral("Attention!");
const QString RestoreNotice = QStringLiteral("Restoring Datafile...");
const QString RebuildNotice = QStringLiteral("Please wait while Pinvale Rebuilds your datafile...");
const QString Restored = QString::fromLatin1(RestoredText);
const QString RestoredTitle = QStringLiteral("Restore Complete");
const QString Rebuilt = QString::fromLatin1(RebuiltText);
const QString RebuiltTitle = QStringLiteral("Rebuild Complete");
const QString DriveProblem = QString::fromLatin1(DriveProblemText);
const QString DriveName = QStringLiteral("Drive %1: (%2)");
const QString DriveErrorTitle = QStringLiteral("Disk Drive Error");
const QString ChooseDriveTitle = QStringLiteral("Choose the folder for Drive %1:");

// %1 and %2 are the copy's date and time.
const QString SafetyCopyQuestion = QStringLiteral(
    "Are you sure you wish to restore your datafile from the safety copy of %1 %2? Your current datafile will be "
    "overwritten.  ");
const QString NoSafetyCopies = QStringLiteral("There are no safety copies to restore.  ");
const QString SafetyCopiesTitle = QStringLiteral("Restore a Safety Copy");
const QString DatafileNotReplaced = QString::fromLatin1(DatafileNotReplacedText);
const QString DatafileNotBackedUp = QString::fromLatin1(DatafileNotBackedUpText);
const QString SafetyCopyFailed =
    QStringLiteral("The safety copy could not be put back; the datafile was left as it is.");
const QString ExtraDatabaseNotReplaced = QString::fromLatin1(ExtraDatabaseNotReplacedText);

QString Letter(DriveLetter drive) { return QString(QLatin1Char(drive)); }

std::filesystem::path PathOf(const QString& folder) { return std::filesystem::path(folder.toStdString()); }

void TellDriveProblem(DriveLetter drive, const QString& folder, const Status& status)
{
    // DriveName is filled first, so that the drive and its folder enter DriveProblem as one piece.
    Tell(FailureText(status, DriveProblem.arg(DriveName.arg(Letter(drive), QDir::toNativeSeparators(folder)))),
         DriveErrorTitle, Icon::Exclamation);
}

// The datafile was replaced: the season folders are derived from it again,
// the league closed and the new leagues announced, so that every league shows.
Status ShowNewDatafile()
{
    // The folders come first, because the tree rebuilt by LeaguesChanged shows the leagues under
    // them. A failure here does not stop the other steps: it is held and returned, so the old
    // league is closed in any case.
    const Status derived = DeriveSeasonFolders();
    ClearLeague();
    // 0 stands for no open league, the value that commands such as the trophy case test for.
    // LeaguesChanged gets 0 too, as there is no new league to show.
    CurrentLeague.recordNumber = 0;
    LeaguesChanged(0);
    return derived;
}

// The drive's folder (chosen the first time) once the user has answered Yes
// to `question` about it; empty when no folder is chosen or the answer is No.
QString ConfirmedDriveFolder(DriveLetter drive, const QString& question, const QString& title)
{
    const QString folder = DriveFolder(drive);
    if (folder.isEmpty()) return folder;
    // Both values go in with one arg call, so a folder whose name holds %1 or %2 is not filled in
    // again.
    if (!AskYesNo(question.arg(Letter(drive), QDir::toNativeSeparators(folder)), title, Icon::Exclamation))
        return QString();
    return folder;
}

// Restore, rebuild and restoring a safety copy: `work` replaces the datafile
// under the busy notice, the new datafile is shown, and the outcome is told;
// `tellFailure` words a failure other than the safety copy's. A question the
// work stops at is asked with the busy notice down; after a Yes the work
// runs again with it answered, after a No nothing is changed.
void ReplaceDatafile(const QString& notice, const std::function<UtilityResult(Answered)>& work,
                     const std::function<void(const UtilityResult&)>& tellFailure, const QString& done,
                     const QString& doneTitle)
{
    UtilityResult result;
    // Starts with nothing answered. Each Yes adds its question and the earlier answers stay, so a
    // copy with two doubts can be asked about twice while the work runs three times.
    Answered answered;
    for (;;) {
        {
            const BusyPointer busy;
            ShowBusyNotice(notice);
            result = work(answered);
            // A datafile put back without its extra database is shown all the same.
            if (result.status || result.extraDatabaseFailed) {
                const Status shown = ShowNewDatafile();
                // Only a success takes over the outcome of the new folders; a failure of the extra
                // database keeps its own status for the message below.
                if (result.status) result.status = shown;
            }
            HideBusyNotice();
        }
        if (result.question == Question::None) break;
        const QString question = QString::fromStdString(result.status.reason) + QStringLiteral("  ") +
                                 QString::fromLatin1(QuestionText(result.question));
        if (!AskYesNo(question, AttentionTitle, Icon::Exclamation)) return;
        answered = answered.with(result.question);
    }
    // The order counts: a failed safety copy or extra database can also carry a failed status, so
    // testing the status first would give it the caller's wording.
    if (result.safetyCopyFailed) {
        ReportSafetyCopyFailure(result.status);
    } else if (result.extraDatabaseFailed) {
        ReportFailure(result.status, QString::fromLatin1(ExtraDatabaseErrorTitle), ExtraDatabaseNotReplaced);
    } else if (!result.status) {
        tellFailure(result);
    } else {
        Tell(done, doneTitle, Icon::Exclamation);
    }
}

// Shared by restore and rebuild, which differ only in `work` and the texts. `work` gets the
// datafile, the drive's folder, the time and the answers so far.
void ReplaceFromDrive(DriveLetter drive, const QString& question, const QString& notice,
                      UtilityResult (*work)(const std::filesystem::path&, const std::filesystem::path&, double,
                                            Answered),
                      const QString& done, const QString& doneTitle)
{
    const QString folder = ConfirmedDriveFolder(drive, question, AttentionTitle);
    if (folder.isEmpty()) return;
    // The time is taken anew on each run, also on one repeated after a Yes. The lambdas may hold
    // references because ReplaceDatafile uses them only before it returns.
    ReplaceDatafile(
        notice, [&](Answered answered) { return work(DatafileName, PathOf(folder), Now(), answered); },
        [&](const UtilityResult& result) {
            // datafileFailed separates a fault in the data folder from one on the drive, so that
            // the user is not sent to look in the wrong place.
            if (result.datafileFailed)
                ReportFailure(result.status, DatafileErrorTitle, DatafileNotReplaced);
            else
                TellDriveProblem(drive, folder, result.status);
        },
        done, doneTitle);
}

}  // namespace

QString DriveFolder(DriveLetter drive)
{
    const QString stored = ReadDriveFolder(drive);
    if (!stored.isEmpty()) return stored;
    const QString chosen = CurrentPrompter().chooseFolder(ChooseDriveTitle.arg(Letter(drive)), QDir::homePath());
    // The folder is stored as soon as it is chosen, before the command's own question, so a No to
    // that question still keeps it. A cancelled chooser stores nothing and the next command asks
    // again.
    if (!chosen.isEmpty()) WriteDriveFolder(drive, chosen);
    return chosen;
}

void BackupToDrive(DriveLetter drive)
{
    const QString folder = ConfirmedDriveFolder(drive, BackupQuestion, BackupTitle);
    if (folder.isEmpty()) return;
    UtilityResult result;
    {
        // The backup reads the records from the datafile, never through the
        // working copy, so the open or selected league stays as it is.
        const BusyPointer busy;
        ShowBusyNotice(BackupNotice);
        result = BackupDatafile(DatafileName, PathOf(folder));
        HideBusyNotice();
    }
    // A success meets neither condition and ends here without a message.
    if (result.datafileFailed)
        ReportFailure(result.status, DatafileErrorTitle,
                      DatafileNotBackedUp.arg(DriveName.arg(Letter(drive), QDir::toNativeSeparators(folder))));
    else if (!result.status)
        TellDriveProblem(drive, folder, result.status);
}

void RestoreFromDrive(DriveLetter drive)
{
    ReplaceFromDrive(drive, RestoreQuestion, RestoreNotice, &RestoreDatafile, Restored, RestoredTitle);
}

void RebuildFromDrive(DriveLetter drive)
{
    ReplaceFromDrive(drive, RebuildQuestion, RebuildNotice, &RebuildDatafile, Rebuilt, RebuiltTitle);
}

void RestoreASafetyCopy()
{
    const std::vector<SafetyCopy> copies = ListSafetyCopies(DatafileName);
    if (copies.empty()) {
        Tell(NoSafetyCopies, SafetyCopiesTitle, Icon::Information);
        return;
    }
    const int chosen = ChooseSafetyCopy(copies);
    // A negative index means that no copy was chosen. The test must come before the cast, which
    // would turn -1 into a huge index.
    if (chosen < 0) return;
    const SafetyCopy& copy = copies[static_cast<std::size_t>(chosen)];
    if (!AskYesNo(SafetyCopyQuestion.arg(SafetyCopyDateText(copy), SafetyCopyTimeText(copy)), AttentionTitle,
                  Icon::Exclamation))
        return;
    // The answers are dropped because RestoreSafetyCopy takes none. `copy` refers into `copies`,
    // which lives until this call is over.
    ReplaceDatafile(
        RestoreNotice, [&](Answered) { return RestoreSafetyCopy(DatafileName, copy.file, Now()); },
        [](const UtilityResult& result) { ReportFailure(result.status, DatafileErrorTitle, SafetyCopyFailed); },
        Restored, RestoredTitle);
}

void InstallDatafileUtilities(frmMain& window)
{
    InstallView(View::BackupA, [] { BackupToDrive('A'); });
    InstallView(View::BackupB, [] { BackupToDrive('B'); });
    InstallView(View::RestoreA, [] { RestoreFromDrive('A'); });
    InstallView(View::RestoreB, [] { RestoreFromDrive('B'); });
    InstallView(View::RebuildA, [] { RebuildFromDrive('A'); });
    InstallView(View::RebuildB, [] { RebuildFromDrive('B'); });
    // This command is tied to the menu action itself and not to a view; with the window as context
    // the connection ends when the window does.
    QObject::connect(window.Action(QLatin1String(mnuFileRestoreSafetyCopy)), &QAction::triggered, &window,
                     [] { RestoreASafetyCopy(); });
}

}  // namespace pv
