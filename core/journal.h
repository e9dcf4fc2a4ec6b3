#pragma once

// The rollback journal of an in-place write to the datafile: the datafile's
// length and the old bytes of every record the write changes, kept in a file
// beside the datafile ("pvale.jnl") until the write is complete.
//
// Only the bytes a write changes are kept: a save that changes one week
// touches a few hundred bytes of its record, and the fewer pages the two
// flushes carry, the cheaper they are.
//
// Layout, little-endian: the 8 bytes "PVJNL002"; the old length (uint64); the
// number of entries (uint32); per entry the record number (uint32, from 1),
// the offset of the old bytes within the record (uint32), their number
// (uint32, together at most RecordSize) and those bytes; last a checksum
// (uint64, FNV-1a) of everything before it. Bytes after the
// checksum are left from a longer earlier journal and do not count.
//
// Once its write is complete a journal is closed by zeroing its first bytes;
// the file stays for the next write, which overwrites it in place. That
// keeps the write's two flushes free of any change to the folder or to the
// journal's size, which would each cost a flush of the file system's own
// log. A journal whose checksum, length or entries do not hold together was
// torn by an interruption while it was written, before the datafile was
// touched.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pv {

inline constexpr const char* JournalName = "pvale.jnl";

struct JournalEntry {
    int record = 0;                      // record number, from 1
    std::vector<std::uint8_t> oldBytes;  // the bytes before the write, from `offset` on
    int offset = 0;                      // where in the record the old bytes begin
};

struct Journal {
    std::uint64_t oldLength = 0;  // the datafile's length before the write
    std::vector<JournalEntry> entries;
};

// FNV-1a over `size` bytes: it seals a journal, so that a torn one shows.
std::uint64_t JournalChecksum(const std::uint8_t* data, std::size_t size);

// The bytes of `journal`, checksum included.
std::vector<std::uint8_t> EncodeJournal(const Journal& journal);

// Reads a journal. False, with `out` unspecified, when the bytes do not
// begin with a whole, sealed journal whose entries lie inside the old length
// (a closed journal among them).
bool DecodeJournal(const std::uint8_t* data, std::size_t size, Journal& out);

// Puts the old bytes of `journal` back into `content` (a datafile's bytes)
// and gives it the old length again.
void ApplyJournal(const Journal& journal, std::vector<std::uint8_t>& content);

}  // namespace pv
