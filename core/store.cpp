#include "core/store.h"

#include <algorithm>
#include <cstring>

#include "core/datafile.h"
#include "core/extradb.h"
#include "core/frames.h"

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
    // The extra database beside the datafile opens again at its next use.
    ResetExtraDatabase();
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
// the lighter visits share. A record cut short by the end of the file comes
// completed with zeros, as ReadRecord gives it.
using StoredRecordVisitor = std::function<void(int recordNumber, const RecordBytes& record)>;

Status VisitRecords(const StoredRecordVisitor& visit) {
    if (!FileExists(DatafileName)) return Status::success();
    // Counting refuses a datafile too large to be read, with its own message.
    int count = 0;
    if (Status counted = CountRecords(DatafileName, count); !counted) return counted;
    if (count == 0) return Status::success();
    return ReadRecordsInTurn(DatafileName, [&](int n, int, const RecordBytes& record) {
        visit(n, record);
        return Status::success();
    });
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
    return VisitRecords([&](int n, const RecordBytes& record) {
        const std::uint8_t* bytes = record.data();
        const std::size_t size = record.size();
        DecodeRecordInto(bytes, size, league);
        visit(n, league);
    });
}

Status VisitLeagueTitles(const LeagueVisitor& visit) {
    League league;
    return VisitRecords([&](int n, const RecordBytes& record) {
        const std::uint8_t* bytes = record.data();
        const std::size_t size = record.size();
        ReadText(league.LeagueDescription, bytes, size, offsets::LeagueDescription);
        ReadText(league.ExtraText[FolderText], bytes, size, FolderTextOffset);
        visit(n, league);
    });
}

Status LeagueIdentities(std::vector<std::string>& out) {
    out.clear();
    FixedText<40> text;
    constexpr std::size_t offset = offsets::ExtraText + 40 * (IdentityText - 1);
    return VisitRecords([&](int, const RecordBytes& record) {
        ReadText(text, record.data(), record.size(), offset);
        out.push_back(text.trimmed());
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
    // A league brought in keeps its identity unless a league of the
    // datafile holds it already: two leagues never share frames.
    const FixedText<40> identity = CurrentLeague.league.ExtraText[IdentityText];
    if (!LeagueIdentityOf(CurrentLeague.league).empty()) {
        std::vector<std::string> taken;
        if (Status read = LeagueIdentities(taken); !read) return read;
        GiveLeagueIdentity(CurrentLeague.league, taken);
    }
    const std::int16_t previous = CurrentLeague.recordNumber;
    CurrentLeague.recordNumber = recordNumberOf(count + 1);
    Status saved = SaveLeague();
    if (!saved) {
        CurrentLeague.recordNumber = previous;
        CurrentLeague.league.ExtraText[IdentityText] = identity;
    }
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
    const Status read = VisitRecords([&](int n, const RecordBytes& record) {
        const std::uint8_t* bytes = record.data();
        const std::size_t size = record.size();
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
