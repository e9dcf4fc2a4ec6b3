// Backup, restore and rebuild on files: what each writes, what each refuses
// with the datafile byte for byte as it was, and a datafile that is always
// the old one or the new one when the process is killed at any moment.

#include "core/datafileutilities.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/backupset.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;
using pvtest::DatafileOf;
using pvtest::MakeLeague;
using pvtest::ReadFile;
using pvtest::WriteFile;

// Half a day into 20 December 2026, fixed so that no result depends on the clock. Each call here
// that takes a time gets this same value, so two safety copies of one test carry the same moment
// and must still be kept apart.
const double Now = pv::DateSerial(2026, 12, 20) + 0.5;

// Counts CR LF pairs, stepping two characters past each one found. A last line without its break
// is not counted: "a\r\nb\r\n" gives 2 and "a\r\nb" gives 1.
int LineCount(const std::string& text)
{
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

// The bytes a rebuild is expected to leave for one league. They can differ from what DatafileOf
// writes, since storing closes a gap between weeks.
std::string Stored(const pv::League& league) { return pvtest::AsString(pv::StoredRecordOf(league)); }

// Gives each test a "drive" folder that plays the backup drive beside the datafile. Names are
// relative, so the tests count on the temporary folder being the current one.
class Utilities : public pvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Has to come first: "drive" is a relative name and belongs inside the folder that the
        // base class prepares.
        pvtest::TempFolderTest::SetUp();
        fs::create_directory("drive");
    }
    // Reads the file anew on each call, so a comparison before and after a command sees what is on
    // disk and not a remembered copy.
    std::string datafile() const { return ReadFile(pv::DatafileName); }
};

TEST_F(Utilities, BackupWritesTheCopyAndOneTextPerLeague)
{
    const std::string three = DatafileOf({MakeLeague(1), MakeLeague(2), MakeLeague(3)});
    WriteFile(pv::DatafileName, three);
    const pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, "drive");
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 3);
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), three);
    // MakeLeague gives the same league for the same tag, which is why a fresh call can serve as
    // the expected value for a text written from the datafile.
    for (int n = 1; n <= 3; ++n) {
        const std::string text = ReadFile("drive/Rebuild" + std::to_string(n) + ".txt");
        EXPECT_EQ(LineCount(text), 814);
        EXPECT_EQ(text, pv::RebuildTextOf(MakeLeague(n)));
    }
    EXPECT_FALSE(fs::exists("drive/Rebuild4.txt"));
    // The copy is first written under this temporary name, so a finished backup must not leave it
    // behind.
    EXPECT_FALSE(fs::exists("drive/pvale.new"));
    EXPECT_EQ(datafile(), three);
    // Last, the list of the set, every file with its size and checksum.
    pv::BackupSet set;
    bool found = false;
    ASSERT_TRUE(pv::ReadBackupSet("drive", set, found));
    EXPECT_TRUE(set.complete);
    EXPECT_EQ(set.leagues, 3);
    // One copy of the datafile and three texts. The extra database would be a fifth entry, but
    // this folder has none.
    ASSERT_EQ(set.files.size(), 4u);
    for (const pv::SetFile& file : set.files)
        EXPECT_TRUE(pv::Matches(file, ReadFile("drive/" + file.name))) << file.name;

    // A league deleted since: the next backup leaves two texts, so a rebuild
    // cannot bring the deleted league back. Texts of other names stay.
    WriteFile("drive/Rebuild7.txt", "from an older, larger backup");
    // The zero before the 1 makes this a name that no backup writes. The cleanup must match the
    // exact form RebuildN.txt and not just read a number out of the name.
    WriteFile("drive/Rebuild01.txt", "not one of ours");
    // Takes no path and works on pvale.bwl in the current folder. Leagues 1 and 3 remain, so the
    // next backup writes texts 1 and 2.
    ASSERT_TRUE(pv::DeleteLeague(2));
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    EXPECT_TRUE(fs::exists("drive/Rebuild2.txt"));
    EXPECT_FALSE(fs::exists("drive/Rebuild3.txt"));
    EXPECT_FALSE(fs::exists("drive/Rebuild7.txt"));
    EXPECT_TRUE(fs::exists("drive/Rebuild01.txt"));
    // Texts are numbered by position in the datafile: with league 2 gone, league 3 is now second
    // and its text takes over the name Rebuild2.txt.
    EXPECT_EQ(ReadFile("drive/Rebuild2.txt"), pv::RebuildTextOf(MakeLeague(3)));
}

TEST_F(Utilities, BackupRefusesAMissingOrUnwritableDriveAndAnEmptyDatafile)
{
    const std::string three = DatafileOf({MakeLeague(1), MakeLeague(2), MakeLeague(3)});
    WriteFile(pv::DatafileName, three);
    // The folder is not made on demand. A missing one is refused, so a drive that is not plugged
    // in does not turn into a new folder somewhere else.
    pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, "nowhere");
    EXPECT_EQ(result.status.reason, "The folder nowhere does not exist.");

    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    const std::string earlier = ReadFile("drive/pvale.bwl");
    // Zero bytes is a whole number of records, so the size check alone would let this pass. It
    // needs its own refusal, or an emptied datafile would replace a good backup.
    WriteFile(pv::DatafileName, "");
    result = pv::BackupDatafile(pv::DatafileName, "drive");
    EXPECT_FALSE(result.status);
    EXPECT_NE(result.status.reason.find("no leagues"), std::string::npos) << result.status.reason;
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_TRUE(fs::exists("drive/Rebuild3.txt"));

    // A datafile that ends inside a record is refused as damaged, with the
    // drive exactly as it was.
    const std::string earlierList = ReadFile("drive/Pinvale.set");
    // 37000 bytes are one record of 25121 and 11879 bytes of a second, so the cut falls inside
    // league 2.
    WriteFile(pv::DatafileName, three.substr(0, 37000));
    result = pv::BackupDatafile(pv::DatafileName, "drive");
    // The flag tells whose side failed: true for the datafile, false further down, where the drive
    // cannot be written.
    EXPECT_TRUE(result.datafileFailed);
    EXPECT_EQ(result.status.reason,
              "pvale.bwl is damaged: its size, 37000 bytes, is not a whole number of leagues of 25121 bytes. It was "
              "not backed up; the backup already in drive was left as it is.");
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_EQ(ReadFile("drive/Pinvale.set"), earlierList);
    EXPECT_TRUE(fs::exists("drive/Rebuild3.txt"));

    // A copy that cannot be written (its temporary name is taken by a folder)
    // leaves the earlier backup whole, its list included.
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(5)}));
    // The folder gets a child of its own, because an empty one could be cleared away with a plain
    // remove. With something in it the temporary file cannot be made and opening the name gives
    // EISDIR.
    fs::create_directories("drive/pvale.new/in the way");
    result = pv::BackupDatafile(pv::DatafileName, "drive");
    EXPECT_EQ(result.status.reason,
              std::string("Could not write drive/pvale.new for drive/pvale.bwl: ") + std::strerror(EISDIR));
    EXPECT_FALSE(result.datafileFailed);
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_EQ(ReadFile("drive/Pinvale.set"), earlierList);
    // Still the text of the older league 1 and not of league 5: the copy is written before the
    // texts, so its failure stops the backup before any text is touched.
    EXPECT_EQ(ReadFile("drive/Rebuild1.txt"), pv::RebuildTextOf(MakeLeague(1)));
    fs::remove_all("drive/pvale.new");

    // Mode 0555 lets the folder be listed and entered while nothing can be created, renamed or
    // removed in it. The refusal must come before the first change.
    ASSERT_EQ(::chmod("drive", 0555), 0);
    AsOrdinaryUser([&] {
        result = pv::BackupDatafile(pv::DatafileName, "drive");
        EXPECT_EQ(result.status.reason, std::string("Could not write in drive: ") + std::strerror(EACCES));
    });
    ::chmod("drive", 0755);
    EXPECT_EQ(ReadFile("drive/pvale.bwl"), earlier);
    EXPECT_EQ(ReadFile("drive/Rebuild1.txt"), pv::RebuildTextOf(MakeLeague(1)));
}

TEST_F(Utilities, RestoreReplacesTheDatafileAfterASafetyCopy)
{
    // Two leagues here against three on the drive, so the count of 3 in the result can only come
    // from the copy.
    const std::string mine = DatafileOf({MakeLeague(1), MakeLeague(2)});
    const std::string backedUp = DatafileOf({MakeLeague(7), MakeLeague(8), MakeLeague(9)});
    WriteFile(pv::DatafileName, mine);
    // The copy is placed by hand without a Pinvale.set. A restore takes such a copy without a
    // question, whereas a rebuild from unlisted texts asks first.
    WriteFile("drive/pvale.bwl", backedUp);
    const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 3);
    EXPECT_EQ(datafile(), backedUp);
    const auto copies = pv::ListSafetyCopies(pv::DatafileName);
    ASSERT_EQ(copies.size(), 1u);
    std::string copied;
    ASSERT_TRUE(pv::ReadSafetyCopy(copies[0].file, copied));
    EXPECT_EQ(copied, mine);

    // The safety copy puts the datafile back byte for byte, after a safety
    // copy of its own.
    ASSERT_TRUE(pv::RestoreSafetyCopy(pv::DatafileName, copies[0].file, Now).status);
    EXPECT_EQ(datafile(), mine);
    // The first copy made by the restore and the second made by putting it back share the same
    // moment, so this also shows that the later one did not overwrite the earlier.
    EXPECT_EQ(pv::ListSafetyCopies(pv::DatafileName).size(), 2u);
}

TEST_F(Utilities, ADatafileThatIsALinkStaysOne)
{
    fs::create_directory("real");
    WriteFile("real/pvale.bwl", DatafileOf({MakeLeague(1)}));
    fs::create_symlink("real/pvale.bwl", pv::DatafileName);
    const std::string backedUp = DatafileOf({MakeLeague(7), MakeLeague(8)});
    WriteFile("drive/pvale.bwl", backedUp);
    ASSERT_TRUE(pv::RestoreDatafile(pv::DatafileName, "drive", Now).status);
    // Renaming a new file over the link's own name would replace the link by a plain file and
    // leave the real datafile old. The path has to be resolved first and the new file put in place
    // at its end.
    EXPECT_TRUE(fs::is_symlink(pv::DatafileName));
    EXPECT_EQ(ReadFile("real/pvale.bwl"), backedUp);
    // A rename works only within one file system, so the temporary file belongs beside the real
    // datafile; it must be gone from there afterwards.
    EXPECT_FALSE(fs::exists("real/pvale.new"));
}

TEST_F(Utilities, RestoreRefusesWhatIsNotADatafile)
{
    const std::string mine = DatafileOf({MakeLeague(1)});
    WriteFile(pv::DatafileName, mine);
    // A size of 0 is refused although it divides evenly, and 25122 is one record and one byte
    // over. Both are judged by size alone, before any record is looked at.
    const struct {
        const char* name;
        std::string copy;  // "-" for no file at all
        std::string reason;
    } cases[] = {
        {"missing", "-", "Could not read drive/pvale.bwl: No such file or directory"},
        {"empty", "",
         "drive/pvale.bwl is not a datafile: its size, 0 bytes, is not a whole number of leagues of 25121 bytes."},
        {"torn", DatafileOf({MakeLeague(2)}) + "x",
         "drive/pvale.bwl is not a datafile: its size, 25122 bytes, is not a whole number of leagues of 25121 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before left, so that "missing" really finds nothing. fs::remove of a
        // name that is not there just returns false.
        fs::remove("drive/pvale.bwl");
        if (c.copy != "-") WriteFile("drive/pvale.bwl", c.copy);
        const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
        EXPECT_EQ(result.status.reason, c.reason);
        // Keeps the two kinds of failure apart: this flag is for a safety copy that could not be
        // made, and here the command stops before trying one.
        EXPECT_FALSE(result.safetyCopyFailed);
        EXPECT_EQ(datafile(), mine);
    }
    EXPECT_TRUE(pv::ListSafetyCopies(pv::DatafileName).empty()) << "a refused restore needs no safety copy";
    EXPECT_EQ(pv::RestoreDatafile(pv::DatafileName, "nowhere", Now).status.reason,
              "The folder nowhere does not exist.");
}

TEST_F(Utilities, NoRestoreOrRebuildWithoutItsSafetyCopy)
{
    const std::string mine = DatafileOf({MakeLeague(1)});
    WriteFile(pv::DatafileName, mine);
    WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(2)}));
    ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(3)));
    // An ordinary file holds the name of the safety copies' folder, so the folder cannot be made
    // and no copy can be written.
    WriteFile("Safety Copies", "a file in the way");
    // Both commands run while the list is built, before the first pass of the loop, so each
    // datafile check below covers the two together. Answered::all() carries the rebuild past its
    // question about unlisted texts, as far as the safety copy.
    for (const auto& result : {pv::RestoreDatafile(pv::DatafileName, "drive", Now),
                               pv::RebuildDatafile(pv::DatafileName, "drive", Now, pv::Answered::all())}) {
        EXPECT_FALSE(result.status);
        EXPECT_TRUE(result.safetyCopyFailed);
        EXPECT_EQ(datafile(), mine);
    }
}

TEST_F(Utilities, RebuildReadsTheTextsUpToTheFirstMissingOne)
{
    std::vector<pv::League> leagues;
    // Four weeks each, so that emptying week 2 below leaves a hole between used weeks and not just
    // a shorter season.
    for (int n = 1; n <= 6; ++n) leagues.push_back(MakeLeague(n, 4));
    leagues[1].week(2) = pv::EmptyWeekSlot();  // a gap, closed as a save closes it
    // Number 5 is left out and 6 is written. Without a list the count runs from Rebuild1.txt to
    // the first gap, so four texts are found and the sixth league must not appear.
    for (int n : {1, 2, 3, 4, 6}) {
        ASSERT_TRUE(pv::WriteRebuildText("drive/" + pv::RebuildTextFileName(n), leagues[std::size_t(n - 1)]));
    }
    // Six leagues before: the rebuilt datafile holds the four rebuilt ones only.
    const std::string six =
        DatafileOf({MakeLeague(11), MakeLeague(12), MakeLeague(13), MakeLeague(14), MakeLeague(15), MakeLeague(16)});
    WriteFile(pv::DatafileName, six);
    // No list of a backup's files: the texts are taken after a question.
    pv::UtilityResult result = pv::RebuildDatafile(pv::DatafileName, "drive", Now);
    EXPECT_EQ(result.question, pv::Question::UnlistedTexts);
    EXPECT_EQ(result.status.reason,
              "There is no drive/Pinvale.set, the list of files a backup leaves, so nothing tells whether the rebuild "
              "texts there are one whole backup. 4 rebuild texts were found, Rebuild1.txt to Rebuild4.txt.");
    EXPECT_EQ(datafile(), six);
    // Only the one question is answered, so the rebuild would still stop at a different one. The
    // caller repeats the whole command with the answer; nothing is kept from the call that asked.
    result = pv::RebuildDatafile(pv::DatafileName, "drive", Now, pv::Answered{}.with(pv::Question::UnlistedTexts));
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 4);
    // Compared with the stored form of each league, because league 2 comes out with its empty week
    // closed up and so differs from the league the text was written from.
    EXPECT_EQ(datafile(), Stored(leagues[0]) + Stored(leagues[1]) + Stored(leagues[2]) + Stored(leagues[3]));
    // One copy for two calls: the first stopped at its question before making any.
    EXPECT_EQ(pv::ListSafetyCopies(pv::DatafileName).size(), 1u);
    EXPECT_FALSE(fs::exists("pvale.new"));
}

TEST_F(Utilities, RebuildRefusesATextItCannotReadAndChangesNothing)
{
    const std::string mine = DatafileOf({MakeLeague(8), MakeLeague(9)});
    WriteFile(pv::DatafileName, mine);
    const std::string good = pv::RebuildTextOf(MakeLeague(2));
    const std::string scores = " 164  165  166 ";
    // Makes sure the pattern is there before it is replaced. With npos as the position, replace
    // would throw and hide the real cause.
    ASSERT_NE(good.find(scores), std::string::npos);
    std::string abc = good;
    // The new text is as long as the old, 15 characters, so the columns stay where they were and
    // only the middle number is unreadable.
    abc.replace(abc.find(scores), scores.size(), " 164  abc  166 ");
    std::string short1 = good.substr(0, good.rfind("\r\n", good.size() - 3) + 2);
    const struct {
        const char* name;
        std::string second;
        std::string reason;
    } cases[] = {
        {"a number changed to abc", abc, "Could not read drive/Rebuild2.txt, line 123: \"abc\" is not a number."},
        {"one line missing", short1,
         "Could not read drive/Rebuild2.txt, line 814: the text ends before line 814 of 814."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("drive/Rebuild1.txt", good);
        // The bad text stands between two good ones: the first has been read by the time the
        // second fails, and nothing of it may reach the datafile.
        WriteFile("drive/Rebuild2.txt", c.second);
        WriteFile("drive/Rebuild3.txt", good);
        // No answers are given and there is no list, yet the reason is the unreadable text and not
        // the question: the texts are read before the user is asked about them.
        const pv::UtilityResult result = pv::RebuildDatafile(pv::DatafileName, "drive", Now);
        EXPECT_EQ(result.status.reason, c.reason);
        EXPECT_EQ(datafile(), mine);
        EXPECT_FALSE(fs::exists("pvale.new"));
    }
    // Nothing to rebuild from is no success either.
    fs::remove_all("drive");
    fs::create_directory("drive");
    EXPECT_EQ(pv::RebuildDatafile(pv::DatafileName, "drive", Now).status.reason,
              "There is no drive/Rebuild1.txt to rebuild from; the datafile was left as it is.");
    EXPECT_EQ(datafile(), mine);
    // Covers the refusals of the loop as well: none of them got as far as a safety copy.
    EXPECT_TRUE(pv::ListSafetyCopies(pv::DatafileName).empty());
}

// Every file of a drive, by name, to compare a drive before and after.
std::map<std::string, std::string> DriveFiles(const fs::path& drive)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(drive)) {
        // Pipes and folders are entered under a fixed mark. Reading a pipe that nobody writes to
        // would wait for ever. Being sorted by name, the map compares equal whatever order the
        // folder is listed in.
        files[entry.path().filename().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "(not a file)";
    }
    return files;
}

// A league whose rebuild text is far longer than a plain one's: every text
// is line breaks, each written as two characters.
pv::League LongTextLeague(int tag)
{
    // A record in the datafile has a fixed size, so these notes lengthen only the text: each week
    // adds 190 line breaks, which take 380 characters. The caller uses the difference to cut a
    // backup off between two files.
    pv::League league = MakeLeague(tag, pv::WeekSlots);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        league.week(w).WeekNotes = std::string(150, '\n');
        league.ExtraText[static_cast<std::size_t>(w)] = std::string(40, '\n');
    }
    return league;
}

// A backup cut short by the drive leaves a set that a rebuild refuses and a
// restore takes only when its copy of the datafile was listed whole, over
// an older, larger set whose leagues it must never mix in.
TEST_F(Utilities, ABackupCutShortIsNeverTakenForAWholeSet)
{
    // Four older leagues against two newer ones, so a backup of the newer leaves Rebuild3.txt and
    // Rebuild4.txt of the older set in place until it reaches its cleanup.
    const std::vector<pv::League> older = {MakeLeague(21), MakeLeague(22), MakeLeague(23), MakeLeague(24)};
    const std::vector<pv::League> newer = {MakeLeague(1, 0), LongTextLeague(2)};
    const std::string newerBytes = DatafileOf(newer);
    const std::string plainText = pv::RebuildTextOf(newer[0]);
    const std::string longText = pv::RebuildTextOf(newer[1]);
    // Room for the copy and the first text, not for the second.
    const rlim_t room = (std::max(newerBytes.size(), plainText.size()) + longText.size()) / 2;
    // The limit counts for each file on its own and not for their sum, so it is set midway between
    // the larger of the first two files and the second text. With 30000 and 50000 bytes it would
    // be 40000. These two checks guard that order if the fixtures change.
    ASSERT_LT(std::max(newerBytes.size(), plainText.size()), room);
    ASSERT_GT(longText.size(), room);

    // Each backup is cut short by the drive and must say so as the drive's fault.
    auto drivesFault = [](const pv::UtilityResult& r) { return !r.status && !r.datafileFailed; };
    const struct {
        const char* name;
        std::function<bool()> backup;  // true when the backup failed as it should
    } cases[] = {
        {"the drive is full at the second text",
         [&] {
             // The limit belongs to the process, so it is lowered in a child; set in the test's
             // own process it would stay for whatever runs after this row.
             const int code = pvtest::RunInChild([&] {
                 // Writing past the limit raises SIGXFSZ, which ends a process by default. With
                 // the signal ignored the write fails with EFBIG instead, and the backup can
                 // report it.
                 pv::IgnoreFileSizeSignal();
                 struct rlimit size {};
                 ::getrlimit(RLIMIT_FSIZE, &size);
                 // Only the soft limit is lowered; the hard one keeps the value getrlimit gave.
                 // The exit codes 10 and 11 tell a limit that could not be set from a backup that
                 // failed in the wrong way.
                 size.rlim_cur = room;
                 if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
                 const pv::UtilityResult r = pv::BackupDatafile(pv::DatafileName, "drive");
                 EXPECT_NE(r.status.reason.find(std::strerror(EFBIG)), std::string::npos) << r.status.reason;
                 return drivesFault(r) ? 0 : 11;
             });
             return code == 0;
         }},
        {"the stick is pulled after the first text",
         [&] {
             // What a pulled stick leaves: the next file was never written.
             fs::remove("drive/Rebuild2.txt");
             // A folder under the text's name makes the write fail at just this file, after the
             // copy and the first text are done.
             fs::create_directory("drive/Rebuild2.txt");
             const pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, "drive");
             fs::remove("drive/Rebuild2.txt");
             // The older text is put back, because that is what the drive would still hold had the
             // write never begun. The set is now one new text among older ones.
             fs::copy_file("older/Rebuild2.txt", "drive/Rebuild2.txt");
             return drivesFault(result);
         }},
        {"the stick is pulled after the copy",
         [&] {
             fs::remove("drive/Rebuild1.txt");
             // The same obstacle one file earlier: the copy is new and every text on the drive is
             // still from the older backup.
             fs::create_directory("drive/Rebuild1.txt");
             const pv::UtilityResult result = pv::BackupDatafile(pv::DatafileName, "drive");
             fs::remove("drive/Rebuild1.txt");
             fs::copy_file("older/Rebuild1.txt", "drive/Rebuild1.txt");
             return drivesFault(result);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("drive");
        fs::remove_all("older");
        fs::create_directory("drive");
        WriteFile(pv::DatafileName, DatafileOf(older));
        ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
        // A second folder keeps the older set as it was, both to compare with later and to give
        // back the texts that the rows above take away.
        fs::copy("drive", "older");
        WriteFile(pv::DatafileName, newerBytes);

        EXPECT_TRUE(c.backup());
        EXPECT_EQ(datafile(), newerBytes);
        // The copy is already the newer one while Rebuild3.txt is still the older: just the
        // mixture that the list has to give away.
        EXPECT_EQ(ReadFile("drive/pvale.bwl"), newerBytes);
        EXPECT_EQ(ReadFile("drive/Rebuild3.txt"), ReadFile("older/Rebuild3.txt")) << "nothing beyond was touched";

        const std::string mine = DatafileOf({MakeLeague(9)});
        WriteFile(pv::DatafileName, mine);
        // Every question is answered in advance, and the rebuild still refuses. An unfinished set
        // is no matter for a question, which the check of result.question confirms.
        pv::UtilityResult rebuilt = pv::RebuildDatafile(pv::DatafileName, "drive", Now, pv::Answered::all());
        EXPECT_EQ(rebuilt.status.reason,
                  "The backup in drive was not finished (drive/Pinvale.set says so), so its rebuild texts may be "
                  "missing or left from an older backup; nothing was rebuilt.");
        EXPECT_EQ(rebuilt.question, pv::Question::None);
        EXPECT_EQ(datafile(), mine);
        // The copy was listed whole before the texts were begun.
        ASSERT_TRUE(pv::RestoreDatafile(pv::DatafileName, "drive", Now).status);
        // The new copy is taken although the backup did not finish. Only the texts are in doubt;
        // the list already held the copy's size and checksum.
        EXPECT_EQ(datafile(), newerBytes);
    }
}

// What a restore and a rebuild do with each kind of set on the drive: the
// refusals name the first bad file, the questions stop before anything is
// written, and the datafile is byte for byte as it was after either.
TEST_F(Utilities, RestoreAndRebuildCheckTheSetAgainstItsList)
{
    const std::vector<pv::League> backedUp = {MakeLeague(1), MakeLeague(2), MakeLeague(3)};
    const std::string mine = DatafileOf({MakeLeague(9)});
    const std::string stored = Stored(backedUp[0]) + Stored(backedUp[1]) + Stored(backedUp[2]);
    // Asked differs from Refused in that the same command goes through once its question is
    // answered, while a refusal stands against every answer.
    enum Outcome { Done, Refused, Asked };
    struct Expected {
        Outcome outcome;
        std::string text;  // the reason of a refusal or the facts of a question
        pv::Question question = pv::Question::None;
    };
    // Each row changes one thing in a whole backup and gives a verdict for both commands. A
    // restore judges the list and the copy, a rebuild the list and the texts, so a missing text
    // stops only the rebuild and a changed copy only the restore.
    const struct {
        const char* name;
        std::function<void()> change;
        Expected restore;
        Expected rebuild;
    } cases[] = {
        {"whole", [] {}, {Done, ""}, {Done, ""}},
        {"a text missing",
         [] { fs::remove("drive/Rebuild2.txt"); },
         {Done, ""},
         {Refused,
          "Could not read drive/Rebuild2.txt: it is missing from the backup that drive/Pinvale.set lists; nothing was "
          "rebuilt."}},
        {"a text changed by hand",
         [] {
             std::string text = ReadFile("drive/Rebuild2.txt");
             // Eight characters for eight: the size stays the same and the text can still be read,
             // so only the checksum shows that it was changed.
             text.replace(text.find("League 2"), 8, "League X");
             WriteFile("drive/Rebuild2.txt", text);
         },
         {Done, ""},
         {Asked, "drive/Rebuild2.txt was changed after the backup was made: it does not match drive/Pinvale.set.",
          pv::Question::ChangedTexts}},
        {"a text left from an older, larger backup",
         [] { WriteFile("drive/Rebuild4.txt", pv::RebuildTextOf(MakeLeague(4))); },
         {Done, ""},
         {Refused,
          "drive/Rebuild4.txt is not part of the backup that drive/Pinvale.set lists (3 texts); it may be left from "
          "an older backup. Nothing was rebuilt."}},
        {"no list",
         [] { fs::remove("drive/Pinvale.set"); },
         {Done, ""},
         {Asked,
          "There is no drive/Pinvale.set, the list of files a backup leaves, so nothing tells whether the rebuild "
          "texts there are one whole backup. 3 rebuild texts were found, Rebuild1.txt to Rebuild3.txt.",
          pv::Question::UnlistedTexts}},
        {"marked incomplete before the copy",
         [] {
             // A set that knows its number of leagues, lists no file and is not marked complete:
             // the list as it stands when a backup has begun but its copy is not yet whole.
             pv::BackupSet set;
             set.leagues = 3;
             ASSERT_TRUE(pv::WriteBackupSet("drive", set));
         },
         {Refused,
          "The backup in drive was not finished (drive/Pinvale.set says so) before its copy of the datafile was "
          "whole; nothing was restored."},
         {Refused,
          "The backup in drive was not finished (drive/Pinvale.set says so), so its rebuild texts may be missing or "
          "left from an older backup; nothing was rebuilt."}},
        {"the copy changed",
         [] {
             // A sound datafile of the same three records' size, so neither the size nor the
             // records give it away, only its checksum in the list.
             WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(5), MakeLeague(6), MakeLeague(7)}));
         },
         {Refused,
          "drive/pvale.bwl is not the copy the backup wrote: it does not match drive/Pinvale.set. It was changed or "
          "damaged afterwards; nothing was restored."},
         {Done, ""}},
        {"a damaged list",
         [] { WriteFile("drive/Pinvale.set", "Pinvale backup set\nstate complete\n"); },
         {Refused,
          "drive/Pinvale.set, the list of the backup's files, is damaged (line 3: the list ends before its \"end\")."},
         {Refused,
          "drive/Pinvale.set, the list of the backup's files, is damaged (line 3: the list ends before its \"end\")."}},
        {"a list that is a pipe",
         [] {
             fs::remove("drive/Pinvale.set");
             // Opening a pipe for reading waits until somebody opens it for writing. The kind of
             // file therefore has to be looked at without such a wait.
             ASSERT_EQ(::mkfifo("drive/Pinvale.set", 0644), 0);
         },
         {Refused, "Could not read drive/Pinvale.set: it is not an ordinary file."},
         {Refused, "Could not read drive/Pinvale.set: it is not an ordinary file."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("drive");
        fs::create_directory("drive");
        WriteFile(pv::DatafileName, DatafileOf(backedUp));
        ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
        c.change();
        // Taken after the row's change, as the state that both commands must leave alone: a
        // restore or a rebuild reads the drive and writes nothing to it.
        const std::map<std::string, std::string> drive = DriveFiles("drive");
        const struct {
            const char* what;
            const Expected& expected;
            std::function<pv::UtilityResult(pv::Answered)> run;
        } commands[] = {
            {"restore", c.restore,
             [](pv::Answered a) { return pv::RestoreDatafile(pv::DatafileName, "drive", Now, a); }},
            {"rebuild", c.rebuild,
             [](pv::Answered a) { return pv::RebuildDatafile(pv::DatafileName, "drive", Now, a); }},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command.what);
            // Set afresh for each command, because a restore that succeeded has just replaced it.
            WriteFile(pv::DatafileName, mine);
            // The empty braces mean that no question has been answered yet.
            const pv::UtilityResult result = command.run({});
            EXPECT_EQ(DriveFiles("drive"), drive);
            if (command.expected.outcome == Done) {
                EXPECT_TRUE(result.status) << result.status.reason;
                // Enough to show that something was written. The exact bytes are checked by the
                // tests of the single commands.
                EXPECT_NE(datafile(), mine);
                continue;
            }
            EXPECT_EQ(result.status.reason, command.expected.text);
            EXPECT_EQ(result.question, command.expected.question);
            EXPECT_FALSE(result.datafileFailed);
            EXPECT_EQ(datafile(), mine);
            if (command.expected.outcome == Asked) {
                // Answered Yes, the same set is taken.
                ASSERT_TRUE(command.run(pv::Answered{}.with(result.question)).status);
                // Only the size is compared, three records of 25121 or 75363 bytes, since a text
                // changed by hand rightly gives other content than the league backed up.
                EXPECT_EQ(datafile().size(), stored.size());
            } else {
                EXPECT_EQ(command.run(pv::Answered::all()).status.reason, command.expected.text)
                    << "no answer makes a refused set whole";
            }
        }
    }
}

// The number of texts comes from the list, or without one from the texts
// themselves; there is no upper bound short of the datafile's own.
TEST_F(Utilities, RebuildBringsBackEveryOneOfAThousandAndOneLeagues)
{
    // One league is used for all the texts and only its description changes, which keeps a
    // thousand and one of them cheap to make and still tells them apart by position.
    pv::League league = MakeLeague(1, 1);
    std::string expected;
    pv::BackupSet set;
    set.complete = true;
    set.leagues = 1001;
    // No copy of the datafile is on the drive and this entry has the checksum of empty content.
    // The rebuild below succeeds all the same, since it checks the texts and not the copy.
    set.files.push_back(pv::SetFileOf("pvale.bwl", ""));
    for (int n = 1; n <= 1001; ++n) {
        league.LeagueDescription = "League " + std::to_string(n);
        const std::string text = pv::RebuildTextOf(league);
        WriteFile("drive/" + pv::RebuildTextFileName(n), text);
        set.files.push_back(pv::SetFileOf(pv::RebuildTextFileName(n), text));
        expected += Stored(league);
    }
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(9)}));
    // The list is not written yet, so the number of leagues comes from counting the texts up to
    // the first missing one.
    pv::UtilityResult result = pv::RebuildDatafile(pv::DatafileName, "drive", Now, pv::Answered::all());
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 1001);
    EXPECT_EQ(datafile(), expected);

    ASSERT_TRUE(pv::WriteBackupSet("drive", set));
    fs::remove("drive/Rebuild1001.txt");
    // Changes the set in memory only. The file on the drive still lists 1001 texts when the next
    // rebuild reads it, which is why that one misses Rebuild1001.txt; the shorter list is written
    // after it.
    set.leagues = 1000;
    set.files.pop_back();
    EXPECT_EQ(pv::RebuildDatafile(pv::DatafileName, "drive", Now).status.reason,
              "Could not read drive/Rebuild1001.txt: it is missing from the backup that drive/Pinvale.set lists; "
              "nothing was rebuilt.");
    ASSERT_TRUE(pv::WriteBackupSet("drive", set));
    result = pv::RebuildDatafile(pv::DatafileName, "drive", Now);
    ASSERT_TRUE(result.status) << result.status.reason;
    EXPECT_EQ(result.leagues, 1000);
    // The expected bytes are records of one fixed length in a row, so cutting them after 1000
    // records gives the datafile without its last league.
    EXPECT_EQ(datafile(), expected.substr(0, 1000 * pv::RecordSize));
}

// A copy whose records the program could not open is restored only after a
// question that names the first of them and how many there are.
TEST_F(Utilities, RestoreAsksBeforeTakingRecordsTheProgramCannotOpen)
{
    const std::string mine = DatafileOf({MakeLeague(9)});
    // Puts one score into week 3, game 2, the place that the expected message names.
    auto withScore = [](int score) {
        pv::League league = MakeLeague(2);
        league.week(3).Score[2] = static_cast<std::int16_t>(score);
        return league;
    };
    pv::League noGames = MakeLeague(3);
    noGames.GamesPerWeek = 0;
    pv::League badDate = MakeLeague(3);
    badDate.week(5).WeekDate = 1e9;
    // The fixed seed gives the same bytes on each run, so the noise cannot by chance be sound on
    // one run and faulty on another.
    std::mt19937 random(17);
    std::string noise(2 * pv::RecordSize, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // The rows mark out the range: 300 and -1 pass without a question, and 301 is counted as
    // faulty beside the 400, which is how the second row comes to 2 of 3 leagues. The message
    // describes only the first faulty league.
    const struct {
        const char* name;
        std::string copy;
        std::string facts;  // empty: restored without a question
    } cases[] = {
        {"sound", DatafileOf({MakeLeague(1), withScore(300), withScore(-1)}), ""},
        {"a score of 400", DatafileOf({MakeLeague(1), withScore(400), withScore(301)}),
         "drive/pvale.bwl holds 2 of 3 leagues that the program cannot open as they stand; the first is league 2, "
         "with a score of 400 in week 3, game 2."},
        {"no games per week", DatafileOf({noGames}),
         "drive/pvale.bwl holds 1 of 1 league that the program cannot open as they stand; the first is league 1, "
         "with games per week of 0, not 1 to 9."},
        {"a week date that is no day", DatafileOf({MakeLeague(1), badDate}),
         "drive/pvale.bwl holds 1 of 2 leagues that the program cannot open as they stand; the first is league 2, "
         "with a week date that is no day, in week 5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(pv::DatafileName, mine);
        // No list is written, so the checksum has no say and the records themselves decide.
        WriteFile("drive/pvale.bwl", c.copy);
        pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
        if (c.facts.empty()) {
            EXPECT_TRUE(result.status) << result.status.reason;
            EXPECT_EQ(datafile(), c.copy);
            continue;
        }
        EXPECT_EQ(result.question, pv::Question::FaultyRecords);
        EXPECT_EQ(result.status.reason, c.facts);
        EXPECT_EQ(datafile(), mine);
        // With the answer given the copy is taken as it is, faults included; nothing is mended on
        // the way, so the bytes must match exactly.
        result = pv::RestoreDatafile(pv::DatafileName, "drive", Now, pv::Answered{}.with(pv::Question::FaultyRecords));
        EXPECT_TRUE(result.status) << result.status.reason;
        EXPECT_EQ(datafile(), c.copy);
    }
    // Random bytes of the size of two records.
    WriteFile(pv::DatafileName, mine);
    WriteFile("drive/pvale.bwl", noise);
    const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
    EXPECT_EQ(result.question, pv::Question::FaultyRecords);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    // What is wrong with the first league depends on the noise and is left out.
    EXPECT_EQ(result.status.reason.rfind("drive/pvale.bwl holds 2 of 2 leagues", 0), 0u) << result.status.reason;
    EXPECT_EQ(datafile(), mine);
}

// Odd files in the data folder or on the drive: no wait on a pipe, and a
// message that names the file and puts the fault where it lies.
TEST_F(Utilities, PipesAndFoldersInTheWayAreNamedAndNeverWaitedOn)
{
    const std::string mine = DatafileOf({MakeLeague(9)});
    // An empty reason is not compared, as in the row with the datafile as a pipe, where only the
    // failure and its side are checked. The last field says whether the datafile's side or the
    // drive's is to blame.
    const struct {
        const char* name;
        std::function<void()> place;
        std::function<pv::UtilityResult()> run;
        std::string reason;
        bool datafileFault;
    } cases[] = {
        {"the drive's copy is a pipe",
         [] {
             fs::remove("drive/pvale.bwl");
             ::mkfifo("drive/pvale.bwl", 0644);
         },
         [] { return pv::RestoreDatafile(pv::DatafileName, "drive", Now); },
         "Could not read drive/pvale.bwl: it is not an ordinary file.", false},
        {"a rebuild text is a pipe", [] { ::mkfifo("drive/Rebuild2.txt", 0644); },
         [] { return pv::RebuildDatafile(pv::DatafileName, "drive", Now, pv::Answered::all()); },
         "Could not read drive/Rebuild2.txt: it is not an ordinary file.", false},
        {"pvale.new in the data folder is a folder", [] { fs::create_directories("pvale.new/x"); },
         [] { return pv::RestoreDatafile(pv::DatafileName, "drive", Now); },
         std::string("Could not write pvale.new for pvale.bwl: ") + std::strerror(EISDIR), true},
        {"the datafile is a pipe",
         [] {
             fs::remove(pv::DatafileName);
             ::mkfifo(pv::DatafileName, 0644);
         },
         [] { return pv::BackupDatafile(pv::DatafileName, "drive"); }, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("drive");
        fs::create_directory("drive");
        fs::remove_all("pvale.new");
        // The name may still be a pipe from an earlier row. It has to be removed before the write,
        // since opening a pipe without a reader would hang the test itself.
        fs::remove(pv::DatafileName);
        WriteFile(pv::DatafileName, mine);
        WriteFile("drive/pvale.bwl", DatafileOf({MakeLeague(1)}));
        ASSERT_TRUE(pv::WriteRebuildText("drive/Rebuild1.txt", MakeLeague(1)));
        c.place();
        // The command runs in a child with an alarm of five seconds. If it waits on a pipe,
        // SIGALRM ends the child and the code comes back as 100 and the signal's number.
        const int code = pvtest::RunInChild([&] {
            ::alarm(5);
            const pv::UtilityResult result = c.run();
            EXPECT_FALSE(result.status);
            if (!c.reason.empty()) {
                EXPECT_EQ(result.status.reason, c.reason);
            }
            EXPECT_EQ(result.datafileFailed, c.datafileFault);
            return 0;
        });
        EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "it waited on a pipe" : "");
        // In the last row the datafile is itself a pipe, and reading it here would wait in the
        // test's own process.
        if (fs::is_regular_file(pv::DatafileName)) {
            EXPECT_EQ(datafile(), mine);
        }
    }

    // A data folder the user may not write in is the datafile's fault too.
    fs::remove(pv::DatafileName);
    WriteFile(pv::DatafileName, mine);
    // Made while the folder can still be written, so the refusal below cannot come from being
    // unable to make this one.
    fs::create_directory(pv::SafetyCopiesFolderName);
    ASSERT_EQ(::chmod(".", 0555), 0);
    AsOrdinaryUser([&] {
        const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
        EXPECT_TRUE(result.datafileFailed);
        EXPECT_EQ(result.status.reason,
                  "Could not write in the folder " + folder().string() + " for pvale.bwl: " + std::strerror(EACCES));
    });
    ::chmod(".", 0755);
    EXPECT_EQ(datafile(), mine);
}

// A child restores and rebuilds in turn and is killed at a random moment,
// again and again: the datafile is always one of the two, never torn.
TEST_F(Utilities, KilledRestoreAndRebuildLeaveTheOldOrTheNewDatafile)
{
    // Three leagues here and four in the rebuilt datafile, so the two states differ in size as
    // well as content, and a file cut short or mixed equals neither.
    const std::string restored = DatafileOf({MakeLeague(1, 30), MakeLeague(2, 30), MakeLeague(3, 30)});
    std::string rebuilt;
    for (int n = 1; n <= 4; ++n) {
        const pv::League league = MakeLeague(10 + n, 40);
        ASSERT_TRUE(pv::WriteRebuildText("drive/" + pv::RebuildTextFileName(n), league));
        rebuilt += Stored(league);
    }
    WriteFile("drive/pvale.bwl", restored);
    WriteFile(pv::DatafileName, restored);
    const std::set<std::string> legal = {restored, rebuilt};

    // One rebuild and then one restore, which ends with the datafile it began with. The drive has
    // no list, so the rebuild needs its question answered beforehand.
    auto round = [&] {
        return pv::RebuildDatafile(pv::DatafileName, "drive", Now, pv::Answered::all()).status.ok() &&
               pv::RestoreDatafile(pv::DatafileName, "drive", Now).status.ok();
    };
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(round());
    const auto roundTime =
        std::chrono::duration_cast<std::chrono::microseconds>((std::chrono::steady_clock::now() - start) / 3);
    // Half as long again as an average round, so kills fall all over a round and into the next: 8
    // ms a round gives delays up to 12 ms. The limits of 1 and 60 ms keep very fast and very slow
    // machines within bounds.
    const long longestDelay = std::clamp<long>(roundTime.count() * 3 / 2, 1000, 60000);
    // A new seed for each run, so that repeated runs try other moments. It is printed with a
    // failure, and the same seed gives the same delays again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, longestDelay);

    std::set<std::string> seen;
    // Nothing is cleaned up between kills. Each child starts from what the last one left, a
    // half-written temporary file or a stale lock included, and has to get on with it.
    for (int kill = 0; kill < 60; ++kill) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            for (;;) {
                // The child leaves its loop only when a command fails. It then exits by itself,
                // which the parent tells from a kill with WIFSIGNALED.
                if (!round()) ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it has stopped writing before the datafile is
        // read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself before kill " << kill;
        const std::string now = datafile();
        ASSERT_EQ(legal.count(now), 1u) << "kill " << kill << " (seed " << seed << ") left " << now.size() << " bytes";
        seen.insert(now);
    }
    // The number of states seen is only printed. Where the kills land is a matter of timing, so a
    // run that meets just one state is no failure.
    std::cout << "kill test: seed " << seed << ", " << seen.size() << " states seen\n";
}

// A child backs up two datafiles in turn and is killed at a random moment,
// again and again: what the drive holds is then taken whole, as one of the
// two backups and never a mix, or refused by a rebuild as unfinished.
TEST_F(Utilities, KilledBackupsLeaveOneWholeSetOrAnUnfinishedOne)
{
    // Sets of different length, so that the backup of three has to clear away texts 4 and 5 of the
    // other. A kill in between leaves them on the drive.
    const std::vector<pv::League> three = {MakeLeague(1, 5), MakeLeague(2, 5), MakeLeague(3, 5)};
    const std::vector<pv::League> five = {MakeLeague(11, 6), MakeLeague(12, 6), MakeLeague(13, 6), MakeLeague(14, 6),
                                          MakeLeague(15, 6)};
    WriteFile("three.bwl", DatafileOf(three));
    WriteFile("five.bwl", DatafileOf(five));
    // What a rebuild should write for a whole set. A restore is held against the datafiles' own
    // bytes instead, so there is one pair of expected values for each.
    auto storedOf = [](const std::vector<pv::League>& leagues) {
        std::string bytes;
        for (const pv::League& league : leagues) bytes += Stored(league);
        return bytes;
    };
    const std::set<std::string> copies = {DatafileOf(three), DatafileOf(five)};
    const std::set<std::string> rebuilt = {storedOf(three), storedOf(five)};
    // The commands under test write to a datafile in a folder of its own, so the two datafiles
    // that the child backs up stay the same for every round.
    fs::create_directory("scratch");
    const fs::path scratch = "scratch/pvale.bwl";

    // Run three times before the first kill, both for the timing and to leave a whole set on the
    // drive, so even a child killed at once finds a list there.
    auto round = [&] {
        return pv::BackupDatafile("five.bwl", "drive").status.ok() &&
               pv::BackupDatafile("three.bwl", "drive").status.ok();
    };
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(round());
    const auto roundTime =
        std::chrono::duration_cast<std::chrono::microseconds>((std::chrono::steady_clock::now() - start) / 3);
    const long longestDelay = std::clamp<long>(roundTime.count() * 3 / 2, 1000, 100000);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, longestDelay);

    int whole = 0;
    int unfinished = 0;
    for (int kill = 0; kill < 40; ++kill) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            // A pause after each backup, so that kills land on whole sets too.
            for (;;) {
                // The two backups are written out instead of calling round, so that a pause of a
                // quarter round fits after each of them.
                if (!pv::BackupDatafile("five.bwl", "drive").status) ::_exit(1);
                std::this_thread::sleep_for(roundTime / 4);
                if (!pv::BackupDatafile("three.bwl", "drive").status) ::_exit(1);
                std::this_thread::sleep_for(roundTime / 4);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself before kill " << kill;

        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        // An empty datafile is enough for the commands to replace. It also wipes the result of the
        // pass before, which could otherwise be taken for this one's.
        WriteFile(scratch, "");
        const pv::UtilityResult result = pv::RebuildDatafile(scratch, "drive", Now);
        // A question would mean that the list was missing or a text did not match it. Neither may
        // happen at any moment of a backup, so the list has to be replaced in one step and marked
        // unfinished before the files change.
        ASSERT_EQ(result.question, pv::Question::None) << result.status.reason;
        if (result.status) {
            ++whole;
            // The whole file is looked up among the two expected ones, so a single league of the
            // other backup is enough to fail.
            EXPECT_EQ(rebuilt.count(ReadFile(scratch)), 1u) << "a set taken for whole mixes two backups";
        } else {
            ++unfinished;
            EXPECT_NE(result.status.reason.find("was not finished"), std::string::npos) << result.status.reason;
        }
        // The copy is taken only when it is one of the two, whole.
        if (pv::RestoreDatafile(scratch, "drive", Now).status) {
            EXPECT_EQ(copies.count(ReadFile(scratch)), 1u);
        }
    }
    // Both counts depend on timing and are printed for the reader, not checked.
    std::cout << "backup kill test: seed " << seed << ", " << whole << " whole sets, " << unfinished << " unfinished\n";
}

// The extra database beside the datafile travels with it: a backup copies
// it into the set, and a restore, a rebuild or a safety copy put back bring
// it back; sets and copies from before it existed leave it as it is.
class ExtraDatabaseInTheSet : public Utilities {
protected:
    // The key that ties a league in the datafile to its games in the extra database. It has 32
    // characters, the length a rebuild also gives to a fresh one.
    static constexpr const char* Identity = "00112233445566778899aabbccddeeff";

    void SetUp() override
    {
        Utilities::SetUp();
        pv::League league = MakeLeague(1);
        // Stored in the league's own record, so it goes through the copy and the rebuild text and
        // still finds its games afterwards. The second league has none.
        league.ExtraText[pv::IdentityText] = Identity;
        WriteFile(pv::DatafileName, DatafileOf({league, MakeLeague(2)}));
    }

    // Stores one game of the league with `total` as its only frames.
    static void StoreOnly(int total)
    {
        // A connection of its own, closed when the function ends. Totals reads through the
        // program's shared one, so the tests also show that the shared one notices changes made
        // elsewhere.
        std::unique_ptr<pv::ExtraDatabase> db;
        ASSERT_TRUE(pv::ExtraDatabase::Open(pv::ExtraDatabaseName, db));
        // Clears the league first, which makes repeated calls replace and not add: 120 and then
        // 200 leaves only 200.
        ASSERT_TRUE(db->RemoveLeague(Identity));
        pv::GameFrames game;
        game.weekDate = pvtest::DatedWeek(1, 1).WeekDate;
        game.total = total;
        game.balls = {{1, 1, 10, pv::NoPins, false}};
        ASSERT_TRUE(db->SaveFrames(Identity, game));
    }

    // The totals of the league's stored games, as the program reads them.
    static std::vector<int> Totals()
    {
        std::vector<int> totals;
        pv::Status status;
        pv::ExtraDatabase* db = pv::TheExtraDatabase(&status);
        EXPECT_NE(db, nullptr) << status.reason;
        // An empty result makes the caller's comparison fail, where going on would use a null
        // pointer.
        if (db == nullptr) return totals;
        std::vector<pv::GameFrames> games;
        EXPECT_TRUE(db->FramesOf(Identity, games));
        for (const pv::GameFrames& game : games) totals.push_back(game.total);
        return totals;
    }
};

TEST_F(ExtraDatabaseInTheSet, ABackupListsItAndRestoreAndRebuildBringItBack)
{
    // 120 is the total that goes into the backup. The later 200 stands for play after it, so the
    // number read shows which database is in place.
    StoreOnly(120);
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    pv::BackupSet set;
    bool found = false;
    ASSERT_TRUE(pv::ReadBackupSet("drive", set, found));
    ASSERT_TRUE(found && set.complete);
    const pv::SetFile* entry = set.find(pv::ExtraDatabaseName);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(pv::Matches(*entry, ReadFile("drive/pvale-extra.db")));

    using Work = std::function<pv::UtilityResult()>;
    const std::vector<std::pair<const char*, Work>> works = {
        {"restore", [] { return pv::RestoreDatafile(pv::DatafileName, "drive", Now); }},
        {"rebuild", [] { return pv::RebuildDatafile(pv::DatafileName, "drive", Now); }},
    };
    // Each pass goes from 200 to the backup's 120 and, through the safety copy, back to 200.
    for (const auto& [name, work] : works) {
        SCOPED_TRACE(name);
        StoreOnly(200);
        // The program's open database follows the file put back.
        EXPECT_EQ(Totals(), std::vector<int>{200});
        const pv::UtilityResult result = work();
        ASSERT_TRUE(result.status) << result.status.reason;
        EXPECT_FALSE(result.extraDatabaseFailed);
        EXPECT_EQ(Totals(), std::vector<int>{120});
        // The database is brought in through this temporary file, which may not be left over.
        EXPECT_FALSE(fs::exists("pvale-extra.db.restore"));
        // The safety copy made first holds the database as it was.
        const auto copies = pv::ListSafetyCopies(pv::DatafileName);
        // Stops the test if there is no copy, because front() of an empty vector is undefined.
        ASSERT_FALSE(copies.empty());
        EXPECT_TRUE(copies.front().withDatabase);
        ASSERT_TRUE(pv::RestoreSafetyCopy(pv::DatafileName, copies.front().file, Now).status);
        EXPECT_EQ(Totals(), std::vector<int>{200});
    }
}

TEST_F(ExtraDatabaseInTheSet, ASetOrCopyWithoutItLeavesTheDatabaseAsItIs)
{
    // A set made before there was a database: a copy left on the drive by
    // an older backup is removed, and not listed.
    WriteFile("drive/pvale-extra.db", "left from an older backup");
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    EXPECT_FALSE(fs::exists("drive/pvale-extra.db"));
    std::filesystem::path copy;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Now, &copy));
    EXPECT_FALSE(pv::ListSafetyCopies(pv::DatafileName).front().withDatabase);

    // The database comes into being only now, after both the set and the safety copy, so neither
    // of them knows of it.
    StoreOnly(150);
    const std::string database = ReadFile(pv::ExtraDatabaseName);
    ASSERT_TRUE(pv::RestoreDatafile(pv::DatafileName, "drive", Now).status);
    ASSERT_TRUE(pv::RebuildDatafile(pv::DatafileName, "drive", Now).status);
    ASSERT_TRUE(pv::RestoreSafetyCopy(pv::DatafileName, copy, Now).status);
    // Compared byte for byte and not only by its totals: none of the three commands may so much as
    // rewrite it.
    EXPECT_EQ(ReadFile(pv::ExtraDatabaseName), database);
    EXPECT_EQ(Totals(), std::vector<int>{150});
}

TEST_F(ExtraDatabaseInTheSet, ACopyThatIsNotTheOneListedChangesNothing)
{
    StoreOnly(120);
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    const std::string copy = ReadFile("drive/pvale-extra.db");
    // The first row is a byte longer than listed and fails against the list. The second keeps the
    // length and is listed anew, so it passes the list and has to be caught by its content.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"changed", copy + "x", "does not match its list"},
        {"listed but damaged", std::string(copy.size(), 'x'), "damaged"},
    };
    // The live database now differs from the one on the drive, so a wrongly replaced one would
    // show.
    StoreOnly(200);
    const std::string datafileBefore = datafile();
    const std::string databaseBefore = ReadFile(pv::ExtraDatabaseName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("drive/pvale-extra.db", c.bytes);
        if (std::string(c.name) == "listed but damaged") {
            // Listed with its new checksum, so that only its content is wrong.
            pv::BackupSet set;
            bool found = false;
            ASSERT_TRUE(pv::ReadBackupSet("drive", set, found));
            // Only the database's entry is renewed. The other entries still match their files, so
            // nothing else can be the cause of the refusal.
            for (pv::SetFile& f : set.files)
                if (f.name == pv::ExtraDatabaseName) f = pv::SetFileOf(f.name, c.bytes);
            ASSERT_TRUE(pv::WriteBackupSet("drive", set));
        }
        // Both commands have run before the first check, and the comparisons after the loop hold
        // for the two together.
        for (const auto& result : {pv::RestoreDatafile(pv::DatafileName, "drive", Now),
                                   pv::RebuildDatafile(pv::DatafileName, "drive", Now)}) {
            EXPECT_FALSE(result.status);
            EXPECT_NE(result.status.reason.find("drive/pvale-extra.db"), std::string::npos) << result.status.reason;
            EXPECT_NE(result.status.reason.find(c.why), std::string::npos) << result.status.reason;
        }
        EXPECT_EQ(datafile(), datafileBefore);
        EXPECT_EQ(ReadFile(pv::ExtraDatabaseName), databaseBefore);
        // Shows the order of work: the database on the drive is checked before the safety copy is
        // made, and that before anything is replaced.
        EXPECT_TRUE(pv::ListSafetyCopies(pv::DatafileName).empty());
    }
}

TEST_F(ExtraDatabaseInTheSet, ADatabaseThatCannotBeWrittenLeavesTheDatafileRestoredAndSaysSo)
{
    StoreOnly(120);
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    const std::string backedUp = datafile();
    // Another league takes the datafile's place, so its return to the backed up bytes can be seen.
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(5)}));
    StoreOnly(200);
    ::chmod(pv::ExtraDatabaseName, 0444);
    const pv::UtilityResult result = pv::RestoreDatafile(pv::DatafileName, "drive", Now);
    // The datafile is put back first and the database after it, so this failure leaves the one
    // restored and the other as it was. The separate flag lets a caller say so and not report the
    // whole restore as failed.
    EXPECT_TRUE(result.extraDatabaseFailed);
    EXPECT_NE(result.status.reason.find(pv::ExtraDatabaseName), std::string::npos) << result.status.reason;
    EXPECT_EQ(datafile(), backedUp);
    EXPECT_EQ(Totals(), std::vector<int>{200});
    EXPECT_FALSE(fs::exists("pvale-extra.db.restore"));
}

// A damaged database: the backup names it before touching the drive; a
// safety copy keeps it as it is, and putting that copy back restores the
// datafile and says the database could not follow.
TEST_F(ExtraDatabaseInTheSet, ADamagedDatabaseIsNamedByTheBackupAndKeptAsItIsByASafetyCopy)
{
    WriteFile(pv::ExtraDatabaseName, std::string(4096, 'x'));
    const pv::UtilityResult backup = pv::BackupDatafile(pv::DatafileName, "drive");
    // The datafile itself is sound here. The flag covers the extra database beside it too, as
    // opposed to a fault of the drive.
    EXPECT_TRUE(backup.datafileFailed);
    EXPECT_NE(backup.status.reason.find("pvale-extra.db: it is damaged"), std::string::npos) << backup.status.reason;
    // Not even a list was begun, so the database is checked before the first write to the drive.
    EXPECT_TRUE(fs::is_empty("drive"));

    const std::string kept = datafile();
    fs::path copy;
    ASSERT_TRUE(pv::MakeSafetyCopy(pv::DatafileName, Now, &copy));
    // A safety copy takes the database's bytes unjudged. Refusing a damaged one would block the
    // very commands a user needs to recover.
    EXPECT_EQ(ReadFile(pv::SafetyCopyDatabaseOf(copy)), std::string(4096, 'x'));
    // The user set the damaged database aside and began again.
    WriteFile(pv::DatafileName, DatafileOf({MakeLeague(5)}));
    fs::remove(pv::ExtraDatabaseName);
    // The old file is gone, so this makes a new database, which must outlive the failed return of
    // the damaged one.
    StoreOnly(200);
    const pv::UtilityResult restored = pv::RestoreSafetyCopy(pv::DatafileName, copy, Now);
    EXPECT_TRUE(restored.extraDatabaseFailed);
    EXPECT_NE(restored.status.reason.find("-extra.db: it is damaged"), std::string::npos) << restored.status.reason;
    EXPECT_EQ(datafile(), kept);
    EXPECT_EQ(Totals(), std::vector<int>{200});
}

TEST_F(Utilities, ARebuildGivesALeagueWhoseIdentityAnEarlierOneHoldsAFreshOne)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    std::vector<pv::League> leagues = {MakeLeague(1), MakeLeague(2), MakeLeague(3), MakeLeague(4)};
    // Leagues 1, 2 and 4 share one identity and league 3 has none, so one rebuild shows a first
    // holder, two repeats and an empty one.
    for (int n : {0, 1, 3}) leagues[std::size_t(n)].ExtraText[pv::IdentityText] = id;
    WriteFile(pv::DatafileName, DatafileOf(leagues));
    ASSERT_TRUE(pv::BackupDatafile(pv::DatafileName, "drive").status);
    ASSERT_TRUE(pv::RebuildDatafile(pv::DatafileName, "drive", Now).status);
    std::vector<std::string> identities;
    ASSERT_TRUE(pv::LeagueIdentities(identities));
    ASSERT_EQ(identities.size(), 4u);
    // The first league in order keeps the identity and with it the games stored under it. A shared
    // one would give those games to several leagues.
    EXPECT_EQ(identities[0], id);
    // A league without an identity is not given one by the rebuild; only a repeat is replaced.
    EXPECT_EQ(identities[2], "");
    EXPECT_EQ(identities[1].size(), 32u);
    EXPECT_EQ(identities[3].size(), 32u);
    // Three different values: the fresh identities differ from the old one and also from each
    // other.
    EXPECT_EQ((std::set<std::string>{identities[0], identities[1], identities[3]}).size(), 3u);
}

}  // namespace
