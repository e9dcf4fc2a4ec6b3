#include "core/store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "core/atomicfile.h"
#include "core/datafile.h"
#include "core/filehandle.h"

namespace pv {

CurrentLeagueState CurrentLeague;
std::vector<std::string> SeasonFolderList;

const std::array<const char*, LaneConditions> DefaultLaneConditionNames = {"Unsure", "Very Oily", "Oily",    "Average",
                                                                           "Dry",    "Very Dry",  "Unstable"};

namespace {

// Record numbers are 16-bit; a count beyond that cannot be addressed.
std::int16_t recordNumberOf(int n) { return static_cast<std::int16_t>(n); }

void addFolder(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

void ResetStore() {
    CurrentLeague = CurrentLeagueState{};
    SeasonFolderList.clear();
}

int LeagueCount() { return FileExists(DatafileName) ? RecordCount(DatafileName) : 0; }

Status ReadAllLeagues(std::vector<League>& out) {
    out.clear();
    if (!FileExists(DatafileName)) return Status::success();
    std::vector<RecordBytes> records;
    if (Status read = ReadAllRecords(DatafileName, records); !read) return read;
    out.reserve(records.size());
    for (const RecordBytes& record : records) out.push_back(DecodeRecord(record.data(), record.size()));
    return Status::success();
}

namespace {

// Calls `visit` with the stored bytes of each record of the datafile in
// record order and its number (from 1): the reading that VisitLeagues and
// the lighter visits share. `size` is less than RecordSize only for a file
// that ends inside its last record.
using RecordVisitor = std::function<void(int recordNumber, const std::uint8_t* bytes, std::size_t size)>;

Status VisitRecords(const RecordVisitor& visit) {
    // Counting rolls back a journal left by an interrupted write. One that
    // is still there could not be rolled back on disk (a read-only medium):
    // the whole file is then read with the journal applied in memory.
    if (!FileExists(DatafileName)) return Status::success();
    int count = 0;
    if (Status counted = CountRecords(DatafileName, count); !counted) return counted;
    if (count == 0) return Status::success();
    if (JournalPending(DatafileName)) {
        std::vector<RecordBytes> records;
        if (Status read = ReadAllRecords(DatafileName, records); !read) return read;
        for (std::size_t i = 0; i < records.size(); ++i)
            visit(static_cast<int>(i) + 1, records[i].data(), records[i].size());
        return Status::success();
    }
    // Opened without waiting and checked again: the file may have been
    // replaced since it was counted.
    FileHandle in;
    std::uintmax_t size = 0;
    if (Status opened = OpenForReading(DatafileName, MaxDatafileBytes, in, size); !opened) return opened;
    // 64 records (1.6 MB) a read: few system calls, little memory.
    constexpr int BlockRecords = 64;
    std::vector<std::uint8_t> block(BlockRecords * RecordSize);
    for (int first = 1; first <= count; first += BlockRecords) {
        const int records = std::min(BlockRecords, count - first + 1);
        const std::size_t wanted = static_cast<std::size_t>(records) * RecordSize;
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t read = ::read(in.get(), block.data() + got, wanted - got);
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) {
                return Status::failure(std::string("Could not read ") + DatafileName + ": " + std::strerror(errno));
            }
            if (read == 0) break;
            got += static_cast<std::size_t>(read);
        }
        for (int i = 0; i < records; ++i) {
            // A file that ends inside its last record: the missing bytes
            // decode as zeros, as ReadRecord gives them.
            const std::size_t start = static_cast<std::size_t>(i) * RecordSize;
            const std::size_t length = got > start ? std::min(RecordSize, got - start) : 0;
            visit(first + i, block.data() + start, length);
        }
        if (got < wanted) break;
    }
    return Status::success();
}

// One stored text of a record; the bytes past a short record's end read as
// zeros, as in DecodeRecordInto.
template <std::size_t N>
void ReadText(FixedText<N>& field, const std::uint8_t* bytes, std::size_t size, std::size_t offset) {
    field.bytes.fill('\0');
    if (size > offset) std::memcpy(field.bytes.data(), bytes + offset, std::min(N, size - offset));
}

constexpr std::size_t FolderTextOffset = offsets::ExtraText + 40 * (FolderText - 1);

}  // namespace

Status VisitLeagues(const LeagueVisitor& visit) {
    League league;
    return VisitRecords([&](int n, const std::uint8_t* bytes, std::size_t size) {
        DecodeRecordInto(bytes, size, league);
        visit(n, league);
    });
}

Status VisitLeagueTitles(const LeagueVisitor& visit) {
    League league;
    return VisitRecords([&](int n, const std::uint8_t* bytes, std::size_t size) {
        ReadText(league.LeagueDescription, bytes, size, offsets::LeagueDescription);
        ReadText(league.ExtraText[FolderText], bytes, size, FolderTextOffset);
        visit(n, league);
    });
}

Status ReadStoredLeague(const std::filesystem::path& datafile, int n, League& out) {
    // Decoded straight into `out` once the read has succeeded, so a failed
    // read leaves it as it was.
    RecordBytes bytes;
    if (Status read = ReadRecord(datafile, n, bytes); !read) return read;
    DecodeRecordInto(bytes.data(), bytes.size(), out);
    return Status::success();
}

Status ReadLeagueOf(const std::filesystem::path& datafile, int n, League& out) {
    if (Status read = ReadStoredLeague(datafile, n, out); !read) return read;
    ApplyLaneConditionDefaults(out);
    return Status::success();
}

Status PeekLeaguesOf(const std::filesystem::path& datafile, std::vector<League>& out) {
    out.clear();
    std::vector<RecordBytes> records;
    if (Status read = PeekAllRecords(datafile, records); !read) return read;
    out.reserve(records.size());
    for (const RecordBytes& record : records) {
        out.push_back(DecodeRecord(record.data(), record.size()));
        ApplyLaneConditionDefaults(out.back());
    }
    return Status::success();
}

Status LoadLeague() { return ReadStoredLeague(DatafileName, CurrentLeague.recordNumber, CurrentLeague.league); }

Status SaveLeague() {
    return WriteRecord(DatafileName, CurrentLeague.recordNumber, StoredRecordOf(CurrentLeague.league));
}

Status SaveLeagues(const std::vector<LeagueToSave>& leagues) {
    std::vector<RecordWrite> writes;
    writes.reserve(leagues.size());
    for (const LeagueToSave& save : leagues) writes.push_back({save.recordNumber, StoredRecordOf(save.league)});
    return WriteRecords(DatafileName, writes);
}

RecordBytes StoredRecordOf(const League& league) {
    // A week deleted in the middle leaves an empty slot before dated ones.
    // Every later week moves up one slot; a second gap waits for the next
    // save, so one save never shifts by more than one.
    League stored = league;
    int shift = 0;
    for (int i = 1; i <= WeekSlots; ++i) {
        stored.week(i - shift) = league.week(i);
        if (i < WeekSlots && league.week(i).WeekDate == EmptyDate && league.week(i + 1).WeekDate != EmptyDate) {
            shift = 1;
        }
    }
    if (shift == 1) stored.week(WeekSlots) = EmptyWeekSlot();
    return EncodeRecord(stored);
}

void ClearLeagueData() { CurrentLeague.league = ClearedLeague(); }

Status AppendLeague() {
    const int count = LeagueCount();
    if (count >= MaxLeagues) {
        return Status::failure(std::string("Could not add a league to ") + DatafileName + ": it already holds " +
                               std::to_string(count) + " leagues, the most it can hold.");
    }
    const std::int16_t previous = CurrentLeague.recordNumber;
    CurrentLeague.recordNumber = recordNumberOf(count + 1);
    Status saved = SaveLeague();
    if (!saved) CurrentLeague.recordNumber = previous;
    return saved;
}

Status DeleteLeague(int n) {
    // RemoveRecord checks n against the file itself; the atomic rewrite gives
    // the same result as moving every later record up in place.
    return RemoveRecord(DatafileName, n);
}

Status OpenLeague() {
    if (CurrentLeague.recordNumber <= 0) return Status::failure("No league is selected to open.");
    return ReadLeagueOf(DatafileName, CurrentLeague.recordNumber, CurrentLeague.league);
}

void RevertToStored(const League& fallback) {
    if (!OpenLeague()) CurrentLeague.league = fallback;
}

void ApplyLaneConditionDefaults(League& league) {
    for (std::size_t c = 0; c < LaneConditions; ++c) {
        FixedText<40>& name = league.ExtraText[FirstLaneConditionText + c];
        if (name.trimmed().empty()) name = DefaultLaneConditionNames[c];
    }
}

Status ReloadWeeks() {
    League stored;
    if (Status read = ReadStoredLeague(DatafileName, CurrentLeague.recordNumber, stored); !read) return read;
    for (int w = 1; w <= WeekSlots; ++w) CurrentLeague.league.week(w) = stored.week(w);
    return Status::success();
}

Status DeriveSeasonFolders() {
    SeasonFolderList.clear();
    // The leagues are visited one at a time; only the stored records of those
    // whose folder name is blank are kept, to be written together.
    std::vector<RecordWrite> named;
    // Only the folder name is read from each record; a record is decoded in
    // full only when its name is blank and it is to be written back.
    FixedText<40> folder;
    const Status read = VisitRecords([&](int n, const std::uint8_t* bytes, std::size_t size) {
        ReadText(folder, bytes, size, FolderTextOffset);
        std::string name = folder.trimmed();
        if (name.empty()) {
            League filled = DecodeRecord(bytes, size);
            filled.ExtraText[FolderText] = DefaultFolderName;
            named.push_back({n, StoredRecordOf(filled)});
            name = DefaultFolderName;
        }
        addFolder(SeasonFolderList, name);
    });
    CurrentLeague.recordNumber = 0;
    if (!read) return read;
    return WriteRecords(DatafileName, named);
}

std::vector<std::string> FolderNamesOf(const std::vector<League>& leagues) {
    std::vector<std::string> list;
    for (const League& league : leagues) addFolder(list, FolderNameOf(league));
    return list;
}

}  // namespace pv
