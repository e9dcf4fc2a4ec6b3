// pinvale-utils: the datafile utilities from the shell, for scripts and
// scheduled jobs. Each subcommand runs the same routine as its menu command
// on "pvale.bwl" in the current folder, as if every question were answered
// Yes, and makes the same safety copies. The questions a restore or a
// rebuild asks before taking a doubtful copy or set (records the program
// cannot open, a rebuild text changed since the backup, texts without
// Pinvale.set) are refusals here unless --force is given:
//
//   pinvale-utils backup DIR      copy the datafile, its extra database (when
//                                 there is one) and its rebuild texts to DIR,
//                                 with DIR/Pinvale.set listing them last
//   pinvale-utils restore [--force] DIR
//                                 put DIR/pvale.bwl back as the datafile
//   pinvale-utils rebuild [--force] DIR
//                                 rebuild the datafile from DIR/Rebuild1.txt ...
//   pinvale-utils rebuild-text N  print league N's rebuild text on stdout,
//                                 byte for byte as a backup writes RebuildN.txt
//   pinvale-utils import-v4 STEM "New season name"
//                                 add STEM.sum and STEM.gms as a new league
//   pinvale-utils import-raw N    write import.txt into the weeks of league N
//   pinvale-utils export-csv N DIR
//                                 write league N as "DIR/NNN Description.csv"
//                                 and its "-league.csv" setup file (and its
//                                 "-frames.csv" frames file when it has frames)
//   pinvale-utils import-csv FILE add the pair of FILE (either file, or the
//                                 frames file; ".csv" may be left off) as a
//                                 new league, with the frames file beside it
//   pinvale-utils --help          print the usage on stdout
//
// One line on stderr (stdout for all but rebuild-text) says what was done.
// Exit status: 0 on success; 2 with the program's message and the reason
// (which names the file that could not be read or written) on stderr.
//
// The subcommands that write the datafile hold its lock "pvale.lck" while
// they run and refuse, writing nothing, while Pinvale 95 has the datafile
// open or another of them is at work on it. backup, rebuild-text and
// export-csv only read the datafile and run at any time.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/datafilelock.h"
#include "core/datafileutilities.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/framescsv.h"
#include "core/handicap.h"
#include "core/importfiles.h"
#include "core/leaguecsv.h"
#include "core/leaguerecord.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "core/words.h"

namespace {

constexpr int Failed = 2;

const char* const Usage =
    "usage: pinvale-utils backup DIR | restore [--force] DIR | rebuild [--force] DIR\n"
    "                     | rebuild-text N | import-v4 STEM \"New season name\"\n"
    "                     | import-raw N | export-csv N DIR | import-csv FILE | --help\n"
    "Works on pvale.bwl in the current folder as the program's menu commands do; where a menu command\n"
    "would ask first, restore and rebuild refuse unless given --force. N is a league's record number,\n"
    "from 1 in datafile order.\n"
    "  backup DIR         copy the datafile and its rebuild texts to the folder DIR, listed last in\n"
    "                     DIR/Pinvale.set\n"
    "  restore DIR        put DIR/pvale.bwl back as the datafile\n"
    "  rebuild DIR        rebuild the datafile from DIR/Rebuild1.txt ...\n"
    "  --force            with restore or rebuild: take a copy or a set that the menu command would ask\n"
    "                     about (changed texts, no Pinvale.set, records the program cannot open)\n"
    "  rebuild-text N     print league N's rebuild text on stdout\n"
    "  import-v4 STEM \"New season name\"\n"
    "                     add STEM.sum and STEM.gms (an older version's export) as a new league\n"
    "  import-raw N       write the dates and scores of import.txt into the weeks of league N\n"
    "  export-csv N DIR   write league N as \"DIR/NNN Description.csv\" and its \"-league.csv\" setup file\n"
    "                     (and its \"-frames.csv\" frames file when it has games entered frame by frame)\n"
    "  import-csv FILE    add the pair of FILE (either file; \".csv\" may be left off) as a new league,\n"
    "                     with the frames file beside it when there is one\n"
    "  --help             print this text and exit\n"
    "  --version          print the name and the version and exit\n"
    "Exit status: 0 on success, 2 with the reason on stderr.\n";

// A text as the tool prints it: control characters (of a file name, an
// argument or a league's texts) as blanks, as the CSV import shows a
// refused cell, so that no byte of a file can steer the terminal.
std::string Shown(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

// "1 week", "12 weeks".
std::string Weeks(std::size_t count) { return std::to_string(count) + (count == 1 ? " week" : " weeks"); }

// The message as the program words it, with %1 for the drive.
std::string Worded(std::string_view text, const std::string& drive)
{
    const auto at = text.find("%1");
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at)) + drive + std::string(text.substr(at + 2));
}

// "1 league", "3 leagues".
std::string Leagues(int count) { return std::to_string(count) + (count == 1 ? " league" : " leagues"); }

int Fail(const std::string& message, const pv::Status& status)
{
    std::fprintf(stderr, "pinvale-utils: %s\n%s\n", Shown(message).c_str(), Shown(status.reason).c_str());
    return Failed;
}

// Now on the local clock, as the program names its safety copies.
double LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return pv::DateTimeSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec);
}

// What --force would let a refused restore or rebuild do.
const char* ForceHint(pv::Question question)
{
    switch (question) {
    case pv::Question::ChangedTexts:
        return "Nothing was changed; give --force to rebuild from it anyway.";
    case pv::Question::UnlistedTexts:
        return "Nothing was changed; give --force to rebuild from these texts.";
    case pv::Question::FaultyRecords:
        return "Nothing was changed; give --force to restore it anyway.";
    case pv::Question::None:
        break;
    }
    return "";
}

// A failure as the menu command tells it; a question as a refusal.
int Report(const pv::UtilityResult& result, const std::string& drive)
{
    if (result.question != pv::Question::None) {
        std::fprintf(stderr, "pinvale-utils: %s\n%s\n", Shown(result.status.reason).c_str(),
                     ForceHint(result.question));
        return Failed;
    }
    if (result.safetyCopyFailed) return Fail(pv::SafetyCopyFailureText, result.status);
    if (result.datafileFailed) return Fail(pv::DatafileNotReplacedText, result.status);
    return Fail(Worded(pv::DriveProblemText, drive), result.status);
}

// The drive of `restore DIR` or `rebuild DIR`, and whether --force stands
// before or after it.
struct DriveArguments {
    std::string drive;
    pv::Answered answered;
};

DriveArguments DriveAndForce(const std::vector<std::string>& args)
{
    DriveArguments out;
    for (const std::string& arg : args) {
        if (arg == "--force")
            out.answered = pv::Answered::all();
        else
            out.drive = arg;
    }
    return out;
}

// After a restore or a rebuild the program derives the season folders
// again, which names a blank folder "Sample Season #1" in the datafile.
int Finish(const pv::UtilityResult& result, const std::string& drive, const char* done)
{
    if (!result.status && !result.extraDatabaseFailed) return Report(result, drive);
    if (const pv::Status derived = pv::DeriveSeasonFolders(); !derived) {
        return Fail(Worded(pv::DriveProblemText, drive), derived);
    }
    // The datafile was put back; the extra database that goes with it was not.
    if (result.extraDatabaseFailed) return Fail(pv::ExtraDatabaseNotReplacedText, result.status);
    const std::string said(pv::TrimBlanks(done));
    std::printf("%s (%s from %s)\n", said.c_str(), Leagues(result.leagues).c_str(), Shown(drive).c_str());
    return 0;
}

int Backup(const std::vector<std::string>& args)
{
    const std::string& drive = args[0];
    const pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, drive);
    if (result.datafileFailed) return Fail(Worded(pv::DatafileNotBackedUpText, drive), result.status);
    if (!result.status) return Report(result, drive);
    std::printf("Backed up %s and their rebuild texts to %s\n", Leagues(result.leagues).c_str(), Shown(drive).c_str());
    return 0;
}

int Restore(const std::vector<std::string>& args)
{
    const DriveArguments a = DriveAndForce(args);
    return Finish(pv::RestoreDatafile(pv::DatafileName, a.drive, LocalNow(), a.answered), a.drive, pv::RestoredText);
}

int Rebuild(const std::vector<std::string>& args)
{
    const DriveArguments a = DriveAndForce(args);
    return Finish(pv::RebuildDatafile(pv::DatafileName, a.drive, LocalNow(), a.answered), a.drive, pv::RebuiltText);
}

int RebuildText(const std::vector<std::string>& args)
{
    const std::string& number = args[0];
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    const int count = pv::LeagueCount();
    if (error != std::errc() || end != number.data() + number.size() || n < 1 || n > count) {
        std::fprintf(stderr, "pinvale-utils: there is no league %s in %s, which holds %s\n", Shown(number).c_str(),
                     pv::DatafileName, Leagues(count).c_str());
        return Failed;
    }
    pv::League league;
    if (const pv::Status read = pv::ReadStoredLeague(pv::DatafileName, n, league); !read) {
        std::fprintf(stderr, "pinvale-utils: %s\n", read.reason.c_str());
        return Failed;
    }
    const std::string text = pv::RebuildTextOf(league);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "pinvale-utils: could not write the rebuild text: %s\n", std::strerror(errno));
        return Failed;
    }
    std::fprintf(stderr, "Wrote the rebuild text of league %d (%s)\n", n, pv::RebuildTextFileName(n).c_str());
    return 0;
}

// A refusal of an import subcommand: the program's message alone.
int Refuse(const std::string& message)
{
    std::fprintf(stderr, "pinvale-utils: %s\n", Shown(message).c_str());
    return Failed;
}

// Makes the safety copy before an import writes; false after reporting.
bool SafetyCopyTaken(int& exitCode)
{
    if (const pv::Status copied = pv::MakeSafetyCopy(pv::DatafileName, LocalNow()); !copied) {
        exitCode = Fail(pv::SafetyCopyFailureText, copied);
        return false;
    }
    return true;
}

// import-v4 STEM "New season name": STEM.sum and STEM.gms of the current
// folder become a new league, as "&Version 4.x Import" and Accept make it.
int ImportVersion4(const std::vector<std::string>& args)
{
    const std::string& stem = args[0];
    if (const pv::Status name = pv::CheckOldSeasonName(stem); !name) return Refuse(name.reason);
    std::string stored;
    if (const pv::Status name = pv::CheckNewSeasonName(args[1], stored); !name) return Refuse(name.reason);
    const std::string description = pv::Utf8FromCp1252(stored);

    const auto summaryFile = pv::FindImportFile({}, stem + pv::SummaryExtension);
    if (!summaryFile) return Refuse(pv::SummaryMissingText(stem));
    const auto scoresFile = pv::FindImportFile({}, stem + pv::ScoresExtension);
    if (!scoresFile) return Refuse(pv::ScoresMissingText(stem));
    pv::SeasonSummary summary;
    pv::ImportedScores scores;
    pv::Status read = pv::ReadSeasonSummaryFile(*summaryFile, summary);
    if (read) read = pv::ReadGameScoresFile(*scoresFile, scores);
    if (!read) return Fail(pv::ImportRefusedText, read);

    int exitCode = 0;
    if (!SafetyCopyTaken(exitCode)) return exitCode;
    pv::CurrentLeague.league = pv::ImportedLeague(stored, summary, scores);
    if (const pv::Status appended = pv::AppendLeague(); !appended)
        return Fail("the season could not be added", appended);
    const int added = pv::CurrentLeague.recordNumber;
    // As after the menu command, the new league is filed under its folder at once.
    if (const pv::Status derived = pv::DeriveSeasonFolders(); !derived)
        return Fail("the season folders could not be read again", derived);
    std::printf("Imported %s and %s as league %d, \"%s\" (%s, average %s)\n", Shown(summaryFile->string()).c_str(),
                Shown(scoresFile->string()).c_str(), added, description.c_str(), Weeks(scores.weeks.size()).c_str(),
                pv::ImportedAverageText(scores).c_str());
    return 0;
}

// import-raw N: import.txt of the current folder written into league N, as
// "&Raw Scores Import" answered Yes does it for the open league.
int ImportRawScores(const std::vector<std::string>& args)
{
    const std::string& number = args[0];
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    const int count = pv::LeagueCount();
    if (error != std::errc() || end != number.data() + number.size() || n < 1 || n > count) {
        return Refuse("there is no league " + number + " in " + pv::DatafileName + ", which holds " + Leagues(count));
    }
    const auto file = pv::FindImportFile({}, pv::RawScoresFileName);
    if (!file) return Refuse(pv::RawScoresMissingText);
    pv::ImportedScores scores;
    if (const pv::Status read = pv::ReadRawScoresFile(*file, scores); !read) return Fail(pv::ImportRefusedText, read);

    int exitCode = 0;
    if (!SafetyCopyTaken(exitCode)) return exitCode;
    pv::CurrentLeague.recordNumber = static_cast<std::int16_t>(n);
    if (const pv::Status opened = pv::OpenLeague(); !opened) return Fail("the league could not be read", opened);
    pv::ApplyRawScores(pv::CurrentLeague.league, scores);
    if (const pv::Status saved = pv::SaveLeague(); !saved) return Fail("the scores could not be saved", saved);
    std::printf("Imported %s of %s into league %d, \"%s\" (%d %s a week, average %s)\n",
                Weeks(scores.weeks.size()).c_str(), Shown(file->string()).c_str(), n,
                Shown(pv::CurrentLeague.league.LeagueDescription.utf8()).c_str(), scores.games,
                scores.games == 1 ? "game" : "games", pv::ImportedAverageText(scores).c_str());
    return 0;
}

// export-csv N DIR: league N as stored, written as Export All names its pair.
int ExportCsv(const std::vector<std::string>& args)
{
    const std::string& number = args[0];
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    const int count = pv::LeagueCount();
    if (error != std::errc() || end != number.data() + number.size() || n < 1 || n > count)
        return Refuse("there is no league " + number + " in " + pv::DatafileName + ", which holds " + Leagues(count));
    pv::League league;
    if (const pv::Status read = pv::ReadStoredLeague(pv::DatafileName, n, league); !read) return Refuse(read.reason);
    const std::filesystem::path scores =
        std::filesystem::path(args[1]) / (pv::NumberedCsvFileStem(n, league) + pv::ScoresCsvExtension);
    std::vector<pv::GameFrames> frames;
    if (const pv::Status read = pv::StoredFramesOf(league, frames); !read)
        return Refuse("the frames could not be read: " + read.reason);
    if (const pv::Status written = pv::WriteLeagueCsv(scores, league, frames); !written)
        return Refuse("the league could not be exported: " + written.reason);
    // "A and B", or "A, B and C" with the frames file.
    const bool withFrames = pv::FramesCsvGames(league, frames) > 0;
    std::string files = Shown(scores.string());
    if (withFrames) files += ", " + Shown(pv::SetupFileFor(scores).string());
    const std::filesystem::path last = withFrames ? pv::FramesFileFor(scores) : pv::SetupFileFor(scores);
    std::printf("Exported league %d, \"%s\", to %s and %s\n", n, Shown(league.LeagueDescription.utf8()).c_str(),
                files.c_str(), Shown(last.string()).c_str());
    return 0;
}

// import-csv FILE: the pair of FILE, with the frames file beside it,
// appended as a new league, as "&Import League from CSV..." does it. FILE
// without ".csv" names FILE.csv.
int ImportCsv(const std::vector<std::string>& args)
{
    const std::filesystem::path chosen = pv::WithCsvExtension(args[0]);
    pv::League league;
    std::vector<pv::GameFrames> frames;
    pv::HandicapSettings handicap;
    pv::Status read = pv::ReadLeagueCsv(chosen, league, handicap, frames);
    if (read) read = pv::IdentifyImportedLeague(league, handicap);
    if (!read) return Refuse("the league could not be imported, nothing was written: " + read.reason);
    // Frames are kept under the league's identity, which it needs from now on.
    if (!frames.empty()) pv::GiveLeagueIdentity(league);

    int exitCode = 0;
    if (!SafetyCopyTaken(exitCode)) return exitCode;
    pv::CurrentLeague.league = league;
    if (const pv::Status appended = pv::AppendLeague(); !appended)
        return Refuse("the league could not be added: " + appended.reason);
    // Under the identity the league holds as added to the datafile.
    if (const pv::Status stored = pv::StoreImportedFrames(pv::CurrentLeague.league, frames); !stored)
        return Refuse("the league was added as league " + std::to_string(pv::CurrentLeague.recordNumber) +
                      ", but its frames could not be stored: " + stored.reason);
    if (const pv::Status stored = pv::StoreImportedHandicap(pv::CurrentLeague.league, handicap); !stored)
        return Refuse("the league was added as league " + std::to_string(pv::CurrentLeague.recordNumber) +
                      ", but its handicap settings could not be saved: " + stored.reason);
    const std::string withFrames = frames.empty() ? std::string()
                                                  : " with the frames of " + std::to_string(frames.size()) +
                                                        (frames.size() == 1 ? " game" : " games");
    std::printf("Imported %s as league %d, \"%s\", in the season folder \"%s\"%s\n", Shown(chosen.string()).c_str(),
                pv::CurrentLeague.recordNumber, Shown(league.LeagueDescription.utf8()).c_str(),
                Shown(pv::Utf8FromCp1252(pv::FolderNameOf(league))).c_str(), withFrames.c_str());
    return 0;
}

enum class Access { Reads, Writes };

struct Subcommand {
    const char* name;
    std::size_t arguments;
    int (*run)(const std::vector<std::string>& arguments);
    Access datafile;     // Writes: runs holding the datafile's lock
    bool force = false;  // takes --force besides its arguments
};

const Subcommand Subcommands[] = {
    {"backup", 1, &Backup, Access::Reads},
    {"restore", 1, &Restore, Access::Writes, true},
    {"rebuild", 1, &Rebuild, Access::Writes, true},
    {"rebuild-text", 1, &RebuildText, Access::Reads},
    {"import-v4", 2, &ImportVersion4, Access::Writes},
    {"import-raw", 1, &ImportRawScores, Access::Writes},
    {"export-csv", 2, &ExportCsv, Access::Reads},
    {"import-csv", 1, &ImportCsv, Access::Writes},
};

// Runs `command`, holding the datafile's lock for the whole of it when it
// writes the datafile.
int RunSubcommand(const Subcommand& command, const std::vector<std::string>& arguments)
{
    pv::DatafileLock lock;
    if (command.datafile == Access::Writes) {
        const pv::Status taken = lock.acquire(pv::DatafileName, std::string("pinvale-utils ") + command.name);
        if (lock.refusal() == pv::DatafileLock::Refusal::HeldElsewhere) {
            return Fail(std::string(pv::DatafileName) +
                            " is in use, nothing was written; try again once Pinvale 95 is closed or the other "
                            "command has ended.",
                        taken);
        }
        if (!taken) return Fail("the datafile could not be locked, nothing was written", taken);
    }
    const int exitCode = command.run(arguments);
    // A journal the command found damaged or foreign was set aside: said once.
    if (const std::string notice = pv::TakeJournalNotice(); !notice.empty())
        std::fprintf(stderr, "pinvale-utils: %s\n", Shown(notice).c_str());
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    // --version, alone, prints the tool's name and version.
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return std::printf("pinvale-utils %s\n", PINVALE_VERSION) < 0 ? 2 : 0;
    // A write beyond the file-size limit fails with "File too large" and is
    // reported like any other, instead of ending the tool without a word.
    pv::IgnoreFileSizeSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(Usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : Failed;
    }
    for (const Subcommand& command : Subcommands) {
        const bool forced = command.force && std::count(args.begin(), args.end(), "--force") == 1;
        if (!args.empty() && args[0] == command.name && args.size() == command.arguments + 1 + (forced ? 1 : 0)) {
            return RunSubcommand(command, std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    std::fputs(Usage, stderr);
    return Failed;
}
