// libFuzzer target: the store's writing operations on a damaged datafile.
//
// The input is a script, perhaps a journal, and a datafile. The first byte
// gives the number of operation bytes that follow (low four bits, at most 8)
// and whether a journal follows (bit 4) and is to be sealed with its correct
// checksum (bit 5), so that the fuzzer reaches the journal's contents past
// the checksum. A journal is two bytes of length and that many bytes; it is
// written as "pvale.jnl" beside the rest, written as "pvale.bwl", in a
// private temporary folder that the run works in. Each operation byte
// chooses an operation and its record: save a changed league over a record
// or at the end, append, delete (also outside the records), derive the
// folder list (which names blank folders in the file), or save two leagues
// with one write.
//
// Reading through the journal without writing must give what the first
// operation finds once it has rolled the journal back. After every operation
// the datafile is read back and must hold exactly the records of a model
// that applies the same operations to the records first read: every record
// is one that was there or one that an operation wrote, in its place. An
// operation on an ordinary file in a writable folder must not fail unless
// its record lies outside the file, and then it changes nothing. No open
// journal or temporary file may be left behind.
//
// The target works inside its own folder, so give libFuzzer the corpus
// folders as absolute paths.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/journal.h"
#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/store.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "fuzz_store: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) Fault(what);
}

constexpr std::size_t MaxOperations = 8;

// Enters a folder made once per run and removed at exit; the store works on
// "pvale.bwl" in the current folder.
void EnterWorkFolder()
{
    static const bool entered = [] {
        std::string pattern = (fs::temp_directory_path() / "pinvale-fuzz-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Fault("cannot make a temporary folder");
        static const fs::path folder = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::current_path(folder.parent_path(), ec);
            fs::remove_all(folder, ec);
        });
        fs::current_path(folder);
        return true;
    }();
    (void)entered;
}

void WriteInput(const fs::path& file, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) Fault("cannot create the input file");
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) Fault("cannot write the input file");
}

std::vector<pv::RecordBytes> ReadBack()
{
    std::vector<pv::RecordBytes> records;
    const pv::Status read = pv::ReadAllRecords(pv::DatafileName, records);
    if (!read) Fault(read.reason.c_str());
    return records;
}

pv::League Decoded(const pv::RecordBytes& record) { return pv::DecodeRecord(record.data(), record.size()); }

// A league changed so that its stored record differs from what was read:
// another bowler, and a week emptied so that the save closes a gap.
pv::League Changed(pv::League league, unsigned choice)
{
    league.BowlerName = "Fuzz " + std::to_string(choice);
    league.week(1 + static_cast<int>(choice % pv::WeekSlots)) = pv::EmptyWeekSlot();
    return league;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    EnterWorkFolder();
    const std::uint8_t* end = data + size;
    const std::uint8_t* at = data + 1;
    const std::size_t operations =
        std::min<std::size_t>(std::min<std::size_t>(data[0] & 0x0f, MaxOperations), static_cast<std::size_t>(end - at));
    const std::uint8_t* script = at;
    at += operations;
    std::vector<std::uint8_t> journal;
    const bool withJournal = (data[0] & 0x10) != 0 && end - at >= 2;
    if (withJournal) {
        const std::size_t length = std::min<std::size_t>(at[0] | (at[1] << 8), static_cast<std::size_t>(end - at - 2));
        journal.assign(at + 2, at + 2 + length);
        at += 2 + length;
        if ((data[0] & 0x20) != 0) {
            const std::uint64_t checksum = pv::JournalChecksum(journal.data(), journal.size());
            for (int i = 0; i < 8; ++i) journal.push_back(static_cast<std::uint8_t>(checksum >> (8 * i)));
        }
    }

    std::error_code ec;
    fs::remove(pv::TemporaryDatafileName, ec);
    fs::remove(pv::JournalName, ec);
    WriteInput(pv::DatafileName, at, static_cast<std::size_t>(end - at));
    if (withJournal) WriteInput(pv::JournalName, journal.data(), journal.size());
    pv::ResetStore();

    std::vector<pv::RecordBytes> peeked;
    const pv::Status peek = pv::PeekAllRecords(pv::DatafileName, peeked);
    if (!peek) Fault(peek.reason.c_str());
    Expect(static_cast<std::size_t>(pv::PeekRecordCount(pv::DatafileName)) == peeked.size(),
           "PeekRecordCount disagrees with PeekAllRecords");
    std::vector<pv::RecordBytes> model = ReadBack();
    Expect(model == peeked, "the records read through the journal differ from the rolled-back ones");
    Expect(!pv::JournalPending(pv::DatafileName), "a journal was left open after the rollback");
    Expect(static_cast<std::size_t>(pv::LeagueCount()) == model.size(), "LeagueCount disagrees with the records");

    for (std::size_t i = 0; i < operations; ++i) {
        const unsigned op = script[i] % 5;
        const unsigned arg = script[i] / 5;
        const int count = static_cast<int>(model.size());
        pv::Status status;
        bool mayFail = false;
        switch (op) {
        case 0: {  // save a changed league over record k, or at count + 1
            const int k = 1 + static_cast<int>(arg % static_cast<unsigned>(count + 1));
            const pv::League base = k <= count ? Decoded(model[static_cast<std::size_t>(k - 1)]) : pv::ClearedLeague();
            pv::CurrentLeague.recordNumber = static_cast<std::int16_t>(k);
            pv::CurrentLeague.league = Changed(base, arg);
            status = pv::SaveLeague();
            if (status) {
                const pv::RecordBytes stored = pv::StoredRecordOf(pv::CurrentLeague.league);
                if (k <= count) {
                    model[static_cast<std::size_t>(k - 1)] = stored;
                } else {
                    model.push_back(stored);
                }
            }
            break;
        }
        case 1: {  // append a copy of a record, changed
            const pv::League base =
                count > 0 ? Decoded(model[arg % static_cast<unsigned>(count)]) : pv::ClearedLeague();
            pv::CurrentLeague.league = Changed(base, arg + 7);
            status = pv::AppendLeague();
            if (status) {
                Expect(pv::CurrentLeague.recordNumber == count + 1, "AppendLeague numbered the league wrongly");
                model.push_back(pv::StoredRecordOf(pv::CurrentLeague.league));
            }
            break;
        }
        case 2: {  // delete record n; n = count + 1 lies outside and must fail
            const int n = 1 + static_cast<int>(arg % static_cast<unsigned>(count + 1));
            mayFail = n > count;
            status = pv::DeleteLeague(n);
            if (status) model.erase(model.begin() + (n - 1));
            break;
        }
        case 3: {  // save two leagues with one write: records j and k (up to count + 1)
            const int j = 1 + static_cast<int>(arg % static_cast<unsigned>(count + 1));
            const int k = 1 + static_cast<int>((arg / 3) % static_cast<unsigned>(std::max(count, j) + 1));
            std::vector<pv::LeagueToSave> leagues;
            for (const int n : {j, k}) {
                const pv::League base =
                    n <= count ? Decoded(model[static_cast<std::size_t>(n - 1)]) : pv::ClearedLeague();
                leagues.push_back({n, Changed(base, arg + static_cast<unsigned>(n))});
            }
            status = pv::SaveLeagues(leagues);
            if (status) {
                for (const pv::LeagueToSave& save : leagues) {
                    const pv::RecordBytes stored = pv::StoredRecordOf(save.league);
                    if (save.recordNumber <= static_cast<int>(model.size())) {
                        model[static_cast<std::size_t>(save.recordNumber - 1)] = stored;
                    } else {
                        model.push_back(stored);
                    }
                }
            }
            break;
        }
        default: {  // derive the folders: blank folder names are written
            status = pv::DeriveSeasonFolders();
            if (status) {
                std::vector<pv::League> leagues;
                for (pv::RecordBytes& record : model) {
                    pv::League league = Decoded(record);
                    if (league.ExtraText[pv::FolderText].trimmed().empty()) {
                        league.ExtraText[pv::FolderText] = pv::DefaultFolderName;
                        record = pv::StoredRecordOf(league);
                    }
                    leagues.push_back(league);
                }
                Expect(pv::SeasonFolderList == pv::FolderNamesOf(leagues),
                       "the folder list is not the leagues' folders");
                Expect(pv::CurrentLeague.recordNumber == 0, "DeriveSeasonFolders left a record number");
            }
            break;
        }
        }
        if (!status && !mayFail) Fault(("an operation failed: " + status.reason).c_str());
        if (status && mayFail) Fault("an operation outside the records succeeded");
        Expect(status.ok() || !status.reason.empty(), "a failure without a reason");

        Expect(ReadBack() == model, "the datafile does not hold the records the operations wrote");
        Expect(!fs::exists(pv::TemporaryDatafileName, ec), "a temporary file was left behind");
        Expect(!pv::JournalPending(pv::DatafileName), "a journal was left open");
    }
    return 0;
}
