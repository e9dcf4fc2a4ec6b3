#pragma once

// The datafile: LeagueRecords one after another, numbered from 1, no header.
// Every function opens, uses and closes the file within the call, except
// that a datafile read under this process's lock may stay open for reading
// (see ForgetSettledJournal).
//
// Writes are atomic: a write killed at any moment leaves the old content or
// the new one, never a torn record, and a write that fails leaves the old
// content and reports why, naming the file or folder that failed.
//  - Writing records (WriteRecord, WriteRecords) changes them in place, at a
//    cost that does not grow with the file, under a rollback journal beside
//    the datafile ("pvale.jnl", see journal.h): the old bytes are flushed to
//    it first, then the records are written and flushed, then it is closed.
//  - Every function first rolls back a journal left by an interrupted write,
//    so the next operation after a kill sees the old content. A journal that
//    is damaged, too large, or does not fit the datafile as it is (see
//    journal.h) is not rolled back: it is renamed "pvale.jnl.bad", the
//    datafile is left as it is, and a notice says so (TakeJournalNotice).
//  - A datafile longer than MaxDatafileBytes is refused by every read and
//    write, before anything is allocated for it.
//  - Removing a record, and making a datafile that does not exist yet, build
//    the new content completely in the temporary file beside the datafile
//    ("pvale.new"), flush it and rename it over the datafile.
// A datafile that is a symbolic link stays one: writes go to the file it
// names, and the journal and the temporary file are made beside that file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/journal.h"
#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

inline constexpr const char* DatafileName = "pvale.bwl";
inline constexpr const char* TemporaryDatafileName = "pvale.new";

// The most leagues a datafile may hold: record numbers are 16-bit.
inline constexpr int MaxLeagues = 32767;

// The longest datafile that can hold MaxLeagues records: anything longer is
// refused before it is read.
inline constexpr std::uintmax_t MaxDatafileBytes = static_cast<std::uintmax_t>(MaxLeagues) * RecordSize;

// The longest journal a write to a datafile of at most MaxDatafileBytes can
// leave: a longer one is set aside without being read.
inline constexpr std::uintmax_t MaxJournalBytes = LargestJournalFor(MaxDatafileBytes, MaxDatafileBytes);

// True when `name` holds a "." that is not its first character and names a
// visible ordinary file (directories and hidden files do not count).
bool FileExists(const std::string& name);

// The records a datafile of `size` bytes holds: its length divided by
// RecordSize, rounded half to even (a last record cut short counts when at
// least half of it is there).
int RecordCountOfSize(std::uintmax_t size);

// The number of records in `file`: 0 when it is missing or empty, otherwise
// its length divided by RecordSize, rounded half to even (a file that ends
// inside a record counts that record when at least half of it is there).
int RecordCount(const std::filesystem::path& file);

// RecordCount that says why it cannot count: `file` is not an ordinary file,
// it is too large, or it cannot be read. A missing file holds 0 records.
Status CountRecords(const std::filesystem::path& file, int& count);

// The same count as the next operation would find, without rolling back a
// leftover journal on disk: for readers that must not write. 0 for a file
// that RecordCount cannot count.
int PeekRecordCount(const std::filesystem::path& file);

// Reads a datafile copy whole and checks that it is one: an ordinary file
// whose size is a whole number of records, at least one.
Status ReadDatafileCopy(const std::filesystem::path& file, std::string& bytes);

// Reads record `n` (1-based) whole. A record cut short by the end of the file
// reads its missing bytes as zeros. Fails when the file cannot be opened or
// read, or `n` lies beyond the file's records; `out` is then unspecified.
Status ReadRecord(const std::filesystem::path& file, int n, RecordBytes& out);

// Reads every record, in file order.
Status ReadAllRecords(const std::filesystem::path& file, std::vector<RecordBytes>& out);

// Takes each record of a record-by-record read, with its number (from 1) and
// the number of records; a failure stops the read and is returned by it.
using RecordVisitor = std::function<Status(int n, int count, const RecordBytes& record)>;

// Reads every record as ReadAllRecords gives them, in file order, handing
// each to `each` in turn: memory holds a few records, not the file. A
// datafile without records calls `each` never.
Status ReadRecordsInTurn(const std::filesystem::path& file, const RecordVisitor& each);

// Reads every record as the next operation would find them, without changing
// anything on disk: a journal left by an interrupted write is applied to the
// bytes read instead of being rolled back, and one that would be set aside is
// passed over with a notice (TakeJournalNotice). Fails on a journal too large
// to be read.
Status PeekAllRecords(const std::filesystem::path& file, std::vector<RecordBytes>& out);

// Writes `record` as record `n`: 1..count replaces, count + 1 appends, and a
// missing file is created. Fails, leaving the file as it was, when `n` lies
// outside 1..count + 1 or beyond MaxLeagues, or the write cannot be completed.
Status WriteRecord(const std::filesystem::path& file, int n, const RecordBytes& record);

struct RecordWrite {
    int n = 0;  // record number, from 1
    RecordBytes record{};
};

// Writes several records under one journal: all of them or none. Each `n`
// lies in 1..count + 1, counting the records appended earlier in the list; a
// record named twice gets its last bytes. Fails, leaving the file as it was,
// when a number is out of place or the write cannot be completed.
Status WriteRecords(const std::filesystem::path& file, const std::vector<RecordWrite>& writes);

// Rolls back a journal left beside `file` by an interrupted write and closes
// it; a journal that cannot be rolled back (torn while it was written, so
// that the datafile was not yet touched, damaged, too large, or not made for
// the datafile as it is) is set aside instead. Every other function does
// this first; it is here for a caller that wants the datafile settled, such
// as start-up.
Status RecoverDatafile(const std::filesystem::path& file);

// The notice of the last journal that was set aside, or passed over by a
// reader that must not write, since the last call: one sentence naming the
// journal, where it was kept and that the datafile was not changed. Empty
// when there was none. Taking it clears it, so it is shown once.
std::string TakeJournalNotice();

// While this process holds the datafile's lock (DatafileLock), a look that
// finds the journal closed, or settles it, is remembered for that datafile as
// it then stands, and later operations on it skip the look until this
// process writes to it again: no other process can leave a journal while the
// lock is held. The datafile is kept open for reading meanwhile, and a read
// of one record checks by one look at its name that it still names that
// same, unchanged file. Releasing the lock forgets it and closes the file,
// and so must anything that writes a journal beside the datafile by other
// means.
void ForgetSettledJournal();

// Removes record `n` (1..count): the later records move up one place and the
// file becomes one record shorter. The replacement is built from scratch in
// the temporary file (a stale one is removed first) and renamed over the
// datafile, so the datafile is never missing or half-written. The records
// are copied one at a time: memory holds one record, not the file.
Status RemoveRecord(const std::filesystem::path& file, int n);

// Makes a write beyond the process's file-size limit (RLIMIT_FSIZE) fail
// with EFBIG, which the write reports like any other failure, instead of
// raising SIGXFSZ, which would end the program on the spot with the edit lost.
// The program calls it once at start-up; it affects the whole process.
void IgnoreFileSizeSignal();

// The temporary file used by writes to `file`: "pvale.new" in its folder.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file);

// The journal of in-place writes to `file`: "pvale.jnl" in its folder. The
// file stays between writes, closed.
std::filesystem::path JournalFileFor(const std::filesystem::path& file);

// Where a journal beside `file` that cannot be rolled back is kept:
// "pvale.jnl.bad" in its folder.
std::filesystem::path SetAsideJournalFor(const std::filesystem::path& file);

// True when an open journal of an interrupted write waits beside `file` to be
// rolled back (a closed one, or one that would be set aside, does not count).
bool JournalPending(const std::filesystem::path& file);

}  // namespace pv
