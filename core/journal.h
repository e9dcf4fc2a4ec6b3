#pragma once

// The rollback journal of an in-place write to the datafile: the datafile's
// length before and after the write, the old bytes of every record the write
// changes, and checksums of the bytes the write puts in their place, kept in
// a file beside the datafile ("pvale.jnl") until the write is complete.
//
// Only the bytes a write changes are kept: a save that changes one week
// touches a few hundred bytes of its record, and the fewer pages the two
// flushes carry, the cheaper they are.
//
// The checksums tie the journal to the datafile it was made for. A write
// killed at any moment leaves every chunk it touches (JournalChunkBytes,
// aligned on the file's offsets: the system writes whole pages, and disks
// whole sectors) holding either its old bytes or its new ones, and the
// length between the old and the new. A datafile that holds anything else
// under the journal's spans was not left by that write (a datafile copied in
// by hand beside a stale journal), and the journal must not be rolled back
// onto it.
//
// Layout, little-endian: the 8 bytes "PVJNL003"; the old length (uint64);
// the new length (uint64, at least the old); the number of entries (uint32);
// per entry the record number (uint32, from 1), the offset of the old bytes
// within the record (uint32), their number (uint32, together at most
// RecordSize), those bytes, and one checksum (uint64) of the new bytes per
// chunk of the file that the old bytes' place touches; then one checksum per
// chunk touched by the part beyond the old length up to the new length;
// last a checksum (uint64) of everything before it. Every checksum is
// FNV-1a. Bytes after the last checksum are left from a longer earlier
// journal and do not count.
//
// Once its write is complete a journal is closed by zeroing its first bytes;
// the file stays for the next write, which overwrites it in place. That
// keeps the write's two flushes free of any change to the folder or to the
// journal's size, which would each cost a flush of the file system's own
// log. A journal whose checksum, lengths or entries do not hold together was
// torn by an interruption while it was written, before the datafile was
// touched, or damaged since.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/leaguerecord.h"

namespace pv {

inline constexpr const char* JournalName = "pvale.jnl";

// Where a journal that cannot be rolled back is kept, beside it: the newest
// such journal replaces an older one.
inline constexpr const char* SetAsideJournalName = "pvale.jnl.bad";

// The new bytes are checked in chunks of this many bytes, aligned on the
// datafile's offsets.
inline constexpr std::size_t JournalChunkBytes = 512;

struct JournalEntry {
    int record = 0;                           // record number, from 1
    std::vector<std::uint8_t> oldBytes;       // the bytes before the write, from `offset` on
    int offset = 0;                           // where in the record the old bytes begin
    std::vector<std::uint64_t> newChecksums;  // of the bytes after the write, per chunk of their place
};

struct Journal {
    std::uint64_t oldLength = 0;  // the datafile's length before the write
    std::uint64_t newLength = 0;  // and after it
    std::vector<JournalEntry> entries;
    // Of the bytes from oldLength to newLength after the write, per chunk.
    std::vector<std::uint64_t> appendedChecksums;
};

// FNV-1a over `size` bytes: it seals a journal, so that a torn one shows,
// and checks the new bytes.
std::uint64_t JournalChecksum(const std::uint8_t* data, std::size_t size);

// The checksums of `size` bytes that stand at offset `at` of the datafile,
// one per chunk of the file they touch (the first and the last may be cut).
std::vector<std::uint64_t> ChunkChecksums(std::uint64_t at, const std::uint8_t* bytes, std::size_t size);

// The entry that undoes writing `now` over record `record`, whose present
// bytes are the first `size` bytes at `old` (fewer than RecordSize for a last
// record cut short): the old bytes from the first to the last that differs,
// with the checksums of the new ones. Nothing when the two agree.
std::optional<JournalEntry> ChangeOf(int record, const std::uint8_t* old, std::size_t size, const RecordBytes& now);

// The journal that undoes changing the datafile bytes `before` into `after`
// by writing records in place: one entry per record that differs.
Journal JournalBetween(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after);

// The bytes of `journal`, checksum included.
std::vector<std::uint8_t> EncodeJournal(const Journal& journal);

// The most bytes a sealed journal between these lengths can take: beyond
// them a journal file holds only bytes that do not count. At most one entry
// per record of the old length, each of at most a whole record and the
// checksums of the chunks it touches.
constexpr std::uint64_t LargestJournalFor(std::uint64_t oldLength, std::uint64_t newLength) {
    constexpr std::uint64_t header = 8 + 8 + 8 + 4;
    constexpr std::uint64_t entryHeader = 4 + 4 + 4;
    constexpr std::uint64_t chunksPerRecord = (RecordSize - 1) / JournalChunkBytes + 2;
    const std::uint64_t records = oldLength / RecordSize + 1;
    const std::uint64_t appended = newLength > oldLength ? (newLength - oldLength) / JournalChunkBytes + 2 : 0;
    return header + records * (entryHeader + RecordSize + 8 * chunksPerRecord) + 8 * appended + 8;
}

// Reads the two lengths from the first bytes of a journal, before the rest
// is read. False when the bytes do not begin like a journal's.
bool DecodeJournalLengths(const std::uint8_t* data, std::size_t size, std::uint64_t& oldLength,
                          std::uint64_t& newLength);

// The bytes DecodeJournalLengths needs.
inline constexpr std::size_t JournalLengthsBytes = 24;

// Reads a journal. False, with `out` unspecified, when the bytes do not
// begin with a whole, sealed journal whose entries lie inside the old length
// (a closed journal among them).
bool DecodeJournal(const std::uint8_t* data, std::size_t size, Journal& out);

// Reads `size` bytes at offset `at` of a datafile into `out`; false when
// they cannot all be read.
using DatafileReader = std::function<bool(std::uint64_t at, std::size_t size, std::uint8_t* out)>;

// True when a datafile of `length` bytes, read through `read`, is one that
// the write of `journal` can have left: its length between the old and the
// new, every chunk under an entry holding its old bytes or its new ones,
// every whole chunk of the part beyond the old length its new bytes (or
// zeros, where a crash lost them).
bool JournalFits(const Journal& journal, std::uint64_t length, const DatafileReader& read);
bool JournalFits(const Journal& journal, const std::vector<std::uint8_t>& content);

// Puts the old bytes of `journal` back into `content` (a datafile's bytes)
// and gives it the old length again.
void ApplyJournal(const Journal& journal, std::vector<std::uint8_t>& content);

}  // namespace pv
