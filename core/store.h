#pragma once

// The store: the program-wide CurrentLeague and the season folder list, and
// the operations on the datafile "pvale.bwl" in the current working directory
// that every window goes through.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/status.h"

namespace pv {

struct CurrentLeagueState {
    // While the tree is shown: the league node last selected (0 for a folder
    // or nothing). While a league is open: the open league. Never negative.
    std::int16_t recordNumber = 0;
    // The index (from 1, in the order nodes were added) of the selected tree node.
    std::int16_t selectedNodeIndex = 0;
    // The working copy of the selected or open league.
    League league;
};

// The one current league of the program.
extern CurrentLeagueState CurrentLeague;

// The season folder names: trimmed, distinct (exact, case-sensitive), in the
// order of their first league in the datafile, plus any folder created since.
// Names are Windows-1252 as stored in ExtraText(99), so they compare with
// trimmed record texts directly. The list has no fixed capacity.
extern std::vector<std::string> SeasonFolderList;

// Puts the store back in its start-up state: no league, empty folder list,
// the extra database closed (ResetExtraDatabase).
void ResetStore();

// The number of leagues in "pvale.bwl" (see RecordCount): 0 as well for a
// datafile too large to be read, which every other operation refuses.
int LeagueCount();

// Every league of the datafile in record order (league n at index n - 1),
// read in one pass; the working copy is not touched. An empty or missing
// datafile gives none. On failure `out` is left empty.
Status ReadAllLeagues(std::vector<League>& out);

// Calls `visit` with each league of the datafile in record order and its
// record number (from 1). The file is read in blocks of records and each
// league is decoded in turn into one League that the next one overwrites, so
// memory holds one block and one league whatever the file's size: a visitor
// keeps only what it needs. The working copy is not touched and nothing is
// written; `visit` must not write the datafile either. An empty or missing
// datafile visits none. Fails when the file cannot be read or is larger than
// any datafile can be (before a league is visited); after a failed read the
// leagues before the failure have been visited.
using LeagueVisitor = std::function<void(int recordNumber, const League& league)>;
Status VisitLeagues(const LeagueVisitor& visit);

// VisitLeagues for a reader of the titles alone (the season tree): the
// league visited holds each record's LeagueDescription and folder name
// (ExtraText[FolderText]) as stored, and nothing else of the record; the
// rest of the record is not decoded. Reads and fails as VisitLeagues does.
Status VisitLeagueTitles(const LeagueVisitor& visit);

// The identity (LeagueIdentityOf) of every league of the datafile in record
// order, "" for a league without one; only that text of each record is
// read. Reads and fails as VisitLeagues does.
Status LeagueIdentities(std::vector<std::string>& out);

// League n (from 1) of `datafile` as stored: every field unchanged (texts
// with their blanks). A journal left by an interrupted write is read through
// as by every operation (ReadRecord): rolled back first, or applied to the
// bytes read when it cannot be rolled back or another process is writing.
// Fails when the file cannot be read or holds no league n, with a reason
// naming the file; `out` is then left as it was.
Status ReadStoredLeague(const std::filesystem::path& datafile, int n, League& out);

// League n of `datafile` as opening it gives it: ReadStoredLeague, then every
// blank lane condition name given its default. OpenLeague reads the working
// copy through it, and the tools read a league through it, so that a league
// shows the same everywhere. Fails as ReadStoredLeague does.
Status ReadLeagueOf(const std::filesystem::path& datafile, int n, League& out);

// Every league of `datafile` in record order, each as ReadLeagueOf gives it,
// read without changing anything on disk (PeekAllRecords): for a reader
// that must not write. A journal passed over leaves its notice
// (TakeJournalNotice). On failure `out` is left empty.
Status PeekLeaguesOf(const std::filesystem::path& datafile, std::vector<League>& out);

// Reads record CurrentLeague.recordNumber into the working copy, fields
// unchanged (ReadStoredLeague). On failure the working copy is left as it was.
Status LoadLeague();

// Writes the working copy as record CurrentLeague.recordNumber, closing the
// first gap in its week slots (see StoredRecordOf). LeagueCount() + 1
// appends. The working copy itself is not changed. On failure the datafile
// keeps its previous content.
Status SaveLeague();

// One league for SaveLeagues: the record it goes to and its contents.
struct LeagueToSave {
    int recordNumber = 0;  // 1..LeagueCount(), or the next number up to append
    League league;
};

// Writes several leagues with one write, each as SaveLeague would store it
// (gap closed), all of them or none: for commands that change many leagues
// at once (a folder renamed, deleted or moved, blank folder names filled).
// Record numbers follow WriteRecords: each lies in 1..count + 1, counting the
// leagues appended earlier in the list. CurrentLeague is not touched. On
// failure the datafile keeps its previous content.
Status SaveLeagues(const std::vector<LeagueToSave>& leagues);

// The stored record that SaveLeague writes for `league`: particulars and
// ExtraText in place; week slots copied with a shift of one from the first
// empty slot that is followed by a dated one, and slot 99 then emptied.
// Only the first gap closes in one save, so a week deleted in the middle
// moves every later week up by exactly one slot.
RecordBytes StoredRecordOf(const League& league);

// The data part of ClearLeague: the working copy becomes the cleared league.
// The record number is not changed.
void ClearLeagueData();

// Appends the working copy as a new last league and sets recordNumber to it.
// Refuses when the datafile already holds MaxLeagues leagues. A working copy
// whose identity (LeagueIdentityOf) a league of the datafile already holds
// gets a fresh one first (an imported league, a copy), so that two leagues
// never share frames; one without an identity stays without.
Status AppendLeague();

// Removes league n (1..LeagueCount()); later leagues move up one number.
// CurrentLeague is not touched.
Status DeleteLeague(int n);

// Loads league recordNumber (> 0) and gives every blank lane condition name
// its default ("Unsure" .. "Unstable") in the working copy only.
Status OpenLeague();

// After a save of the open league that failed: the working copy becomes the
// league as the datafile holds it (as OpenLeague gives it), or `fallback`
// when even that read fails, so that no window shows what was not saved.
void RevertToStored(const League& fallback);

// Gives every blank lane condition name (ExtraText 90..96) its default name.
void ApplyLaneConditionDefaults(League& league);

// Copies the eight per-week fields of all 99 slots of record recordNumber
// from the datafile into the working copy; nothing else changes.
Status ReloadWeeks();

// Rebuilds SeasonFolderList from the datafile. A league without a folder
// name gets "Sample Season #1"; all such leagues are written back with one
// write (nothing is written when that fails, and the list still names the
// folders found). Ends with recordNumber 0. An empty or missing datafile
// gives an empty list. A journal left by an interrupted write is rolled back
// first, as by every operation.
Status DeriveSeasonFolders();

// The folder list that DeriveSeasonFolders derives from `leagues`, computed
// without writing anything (a blank folder name counts as "Sample Season #1").
std::vector<std::string> FolderNamesOf(const std::vector<League>& leagues);

// Default names of lane conditions 0..6.
extern const std::array<const char*, LaneConditions> DefaultLaneConditionNames;

}  // namespace pv
