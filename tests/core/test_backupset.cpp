// The list of a backup's files: written and read back, and every way a
// list that was not written as one is refused.

#include "core/backupset.h"

#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

pv::BackupSet TwoLeagues()
{
    pv::BackupSet set;
    set.complete = true;
    set.leagues = 2;
    set.files = {pv::SetFileOf("pvale.bwl", "records"), pv::SetFileOf("Rebuild1.txt", "one"),
                 pv::SetFileOf("Rebuild2.txt", "two")};
    return set;
}

TEST(BackupSet, WrittenAndReadBack)
{
    // These are the published 64-bit FNV-1a values. They pin the algorithm itself, since a changed
    // checksum would make lists already written disagree with their files.
    EXPECT_EQ(pv::SetChecksum(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(pv::SetChecksum("a"), 0xaf63dc4c8601ec8cULL);
    const std::string text = pv::BackupSetText(TwoLeagues());
    EXPECT_EQ(text,
              "Pinvale backup set\nstate complete\nleagues 2\n"
              "pvale.bwl 7 a281d6f1b14296ed\n"
              "Rebuild1.txt 3 1a08aa1921ca5caf\n"
              "Rebuild2.txt 3 5714d319447c9709\n"
              "end\n")
        << text;
    pv::BackupSet back;
    std::string problem;
    ASSERT_TRUE(pv::ParseBackupSet(text, back, problem)) << problem;
    EXPECT_EQ(back, TwoLeagues());

    // An unfinished backup lists what was whole so far.
    pv::BackupSet started;
    // complete stays unset, so two leagues with no rebuild text listed still parse: the rule of
    // one text per league binds complete lists only.
    started.leagues = 2;
    started.files = {pv::SetFileOf("pvale.bwl", "records")};
    // back still holds the three files of the first parse, so the comparison below also shows that
    // parsing replaces what was there.
    ASSERT_TRUE(pv::ParseBackupSet(pv::BackupSetText(started), back, problem)) << problem;
    EXPECT_EQ(back, started);
    EXPECT_TRUE(pv::Matches(*back.find("pvale.bwl"), "records"));
    // Both texts are 7 bytes long, so the size agrees and only the checksum can tell them apart.
    EXPECT_FALSE(pv::Matches(*back.find("pvale.bwl"), "recordz"));
    EXPECT_EQ(back.find("Rebuild1.txt"), nullptr);
}

TEST(BackupSet, RebuildTextNames)
{
    // 0 stands for "no rebuild text". Rebuild01.txt gives 0 rather than 1, so a number has one
    // spelling only, and 99999999999 is past what a 32-bit int holds.
    const struct {
        const char* name;
        int n;
    } cases[] = {{"Rebuild1.txt", 1},  {"Rebuild1000.txt", 1000}, {"Rebuild01.txt", 0},
                 {"Rebuild.txt", 0},   {"Rebuild-1.txt", 0},      {"rebuild1.txt", 0},
                 {"Rebuild1.txt~", 0}, {"Rebuild1x.txt", 0},      {"Rebuild99999999999.txt", 0}};
    for (const auto& c : cases) EXPECT_EQ(pv::RebuildNumberOf(c.name), c.n) << c.name;
}

TEST(BackupSet, RefusesWhatIsNotAList)
{
    const std::string good = pv::BackupSetText(TwoLeagues());
    // Changes the first occurrence only, in a fresh copy of the good text. from must occur in it:
    // otherwise find gives npos and replace throws.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {"", "line 1: the list ends before its \"end\""},
        {edited("Pinvale backup set", "Some list"), "line 1: this is not a list of a backup's files"},
        {edited("complete", "done"), "line 2: the state is not \"complete\" or \"incomplete\""},
        {edited("leagues 2", "leagues two"), "line 3: the number of leagues is missing or out of range"},
        {edited("leagues 2", "leagues 99999"), "line 3: the number of leagues is missing or out of range"},
        {edited("Rebuild2.txt 3 ", "Rebuild2.txt x "),
         "line 6: the size or the checksum of Rebuild2.txt is not written as it should be"},
        {edited("5714d319447c9709", "57A146F152A9E5D0"),
         "line 6: the size or the checksum of Rebuild2.txt is not written as it should be"},
        {edited("Rebuild2.txt", "../Rebuild2.txt"), "line 6: \"../Rebuild2.txt\" is no file of a backup"},
        {edited("Rebuild2.txt", "Rebuild1.txt"), "line 6: Rebuild1.txt is listed twice"},
        {edited("Rebuild2.txt 3", "Rebuild2.txt"), "line 6: a file's name, size and checksum are expected"},
        {good.substr(0, good.size() - 4), "line 7: the list ends before its \"end\""},
        {good.substr(0, good.size() - 1), "line 7: the line is not ended"},
        {good + "more\n", "line 8: there is more after \"end\""},
        // A complete list of two leagues that lists one text, or three.
        {edited("leagues 2", "leagues 3"),
         "line 3: a complete list names pvale.bwl and one rebuild text per league, no more and no less"},
        {edited("leagues 2", "leagues 1"),
         "line 3: a complete list names pvale.bwl and one rebuild text per league, no more and no less"},
        {edited("pvale.bwl 7 a281d6f1b14296ed\n", ""),
         "line 3: a complete list names pvale.bwl and one rebuild text per league, no more and no less"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pv::BackupSet out;
        std::string problem;
        EXPECT_FALSE(pv::ParseBackupSet(c.text, out, problem));
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(BackupSet, ACompleteListMayNameTheExtraDatabaseOnce)
{
    pv::BackupSet set = TwoLeagues();
    set.files.insert(set.files.begin() + 1, pv::SetFileOf("pvale-extra.db", "frames"));
    const std::string text = pv::BackupSetText(set);
    pv::BackupSet back;
    std::string problem;
    ASSERT_TRUE(pv::ParseBackupSet(text, back, problem)) << problem;
    EXPECT_EQ(back, set);

    // Named twice, or in place of a league's text, it is refused.
    for (const auto& [from, to, why] :
         {std::tuple{"Rebuild2.txt 3 5714d319447c9709\n", "pvale-extra.db 6 0\n",
                     "line 7: pvale-extra.db is listed twice"},
          std::tuple{"Rebuild2.txt 3 5714d319447c9709\n", "",
                     "line 3: a complete list names pvale.bwl and one rebuild text per league, no more and no less"}}) {
        std::string edited = text;
        // With Rebuild2.txt taken out, three files remain, as many as a plain complete list of two
        // leagues has; the extra database still does not count as a league's text.
        edited.replace(edited.find(from), std::string(from).size(), to);
        EXPECT_FALSE(pv::ParseBackupSet(edited, back, problem)) << edited;
        EXPECT_EQ(problem, why);
    }
}

class BackupSetFile : public pvtest::TempFolderTest {};

TEST_F(BackupSetFile, ReadAndWrittenOnTheDrive)
{
    pv::BackupSet set;
    // Starts as true so that the false expected below must come from ReadBackupSet. A folder
    // without a list is a success with found false, not a failure.
    bool found = true;
    ASSERT_TRUE(pv::ReadBackupSet(".", set, found));
    EXPECT_FALSE(found);

    ASSERT_TRUE(pv::WriteBackupSet(".", TwoLeagues()));
    ASSERT_TRUE(pv::ReadBackupSet(".", set, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(set, TwoLeagues());

    pvtest::WriteFile("Pinvale.set", "Pinvale backup set\n");
    EXPECT_EQ(pv::ReadBackupSet(".", set, found).reason,
              "./Pinvale.set, the list of the backup's files, is damaged (line 2: the list ends before its \"end\").");
    // A damaged list still counts as found, which lets a caller tell it from a missing one.
    EXPECT_TRUE(found);
}

}  // namespace
