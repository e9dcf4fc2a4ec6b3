/*
 * Builds, seals, reads back and checks a journal that undoes an in-place change of a file, and
 * rolls it back. JournalBetween compares two contents record by record through ChangeOf and keeps
 * the old bytes with checksums of the new ones; EncodeJournal and DecodeJournal carry that to
 * bytes and back. JournalFits is the test to make before ApplyJournal, which itself checks
 * nothing. The checksums are stored without their number, so writing, reading and checking must
 * split a span into the same chunks.
 */
#include "core/journal.h"

#include <algorithm>
#include <cstring>

namespace pv {

namespace {

constexpr char Magic[8] = {'P', 'V', 'J', 'N', 'L', '0', '0', '3'};

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads `bytes` little-endian bytes at `at`, moving it on; false past the end.
bool take(const std::uint8_t* data, std::size_t size, std::size_t& at, int bytes, std::uint64_t& value) {
    if (size - at < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(data[at + static_cast<std::size_t>(i)]) << (8 * i);
    at += static_cast<std::size_t>(bytes);
    return true;
}

// The chunks that `size` bytes at offset `at` touch.
std::uint64_t chunksOf(std::uint64_t at, std::uint64_t size) {
    if (size == 0) return 0;
    // Counts from the chunk of the first byte to that of the last: 20 bytes at offset 500 end at
    // 519, so 519 / 512 - 500 / 512 + 1 = 2. Size 0 is answered before, since at + size - 1 would
    // then name a byte in front of the span.
    return (at + size - 1) / JournalChunkBytes - at / JournalChunkBytes + 1;
}

// Reads `count` checksums at `at`; false when the bytes are not all there.
bool takeChecksums(const std::uint8_t* data, std::size_t size, std::size_t& at, std::uint64_t count,
                   std::vector<std::uint64_t>& out) {
    // Checked before anything is allocated for them.
    if ((size - at) / 8 < count) return false;
    out.resize(static_cast<std::size_t>(count));
    // The check above leaves 8 bytes for each checksum, so take cannot fail here and its answer is
    // dropped.
    for (std::uint64_t& checksum : out) take(data, size, at, 8, checksum);
    return true;
}

// Records count from 1, so record 3 with offset 10 starts at 2 * RecordSize + 10. A record below 1
// would wrap to a huge offset; DecodeJournal refuses it before it calls this.
std::uint64_t startOf(const JournalEntry& entry) {
    return static_cast<std::uint64_t>(entry.record - 1) * RecordSize + static_cast<std::uint64_t>(entry.offset);
}

// Calls `each(from, to, k)` for the k-th chunk touched by [at, at + size),
// cut to that span; stops at the first false.
template <typename Each>
bool forEachChunk(std::uint64_t at, std::uint64_t size, Each each) {
    std::uint64_t from = at;
    for (std::size_t k = 0; from < at + size; ++k) {
        // The end is the next chunk boundary of the file or the end of the span, whichever comes
        // first: 600 bytes at 500 give [500, 512), [512, 1024) and [1024, 1100).
        const std::uint64_t to = std::min(at + size, (from / JournalChunkBytes + 1) * JournalChunkBytes);
        if (!each(from, to, k)) return false;
        from = to;
    }
    return true;
}

}  // namespace

std::uint64_t JournalChecksum(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::vector<std::uint64_t> ChunkChecksums(std::uint64_t at, const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint64_t> out;
    out.reserve(static_cast<std::size_t>(chunksOf(at, size)));
    forEachChunk(at, size, [&](std::uint64_t from, std::uint64_t to, std::size_t) {
        out.push_back(JournalChecksum(bytes + (from - at), static_cast<std::size_t>(to - from)));
        return true;
    });
    return out;
}

std::optional<JournalEntry> ChangeOf(int record, const std::uint8_t* old, std::size_t size, const RecordBytes& now) {
    size = std::min(size, RecordSize);
    // The search closes in from both ends, so equal bytes between two changes stay in the entry:
    // changes at bytes 10 and 50 give offset 10 and 41 old bytes.
    std::size_t first = 0;
    std::size_t last = size;  // one past the last byte that differs
    while (first < size && old[first] == now[first]) ++first;
    while (last > first && old[last - 1] == now[last - 1]) --last;
    if (last == first) return std::nullopt;
    JournalEntry entry;
    entry.record = record;
    entry.offset = static_cast<int>(first);
    entry.oldBytes.assign(old + first, old + last);
    // startOf needs the record and the offset set above. The chunk borders come from the
    // datafile's offsets, not from the record's start.
    entry.newChecksums = ChunkChecksums(startOf(entry), now.data() + first, last - first);
    return entry;
}

Journal JournalBetween(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    Journal journal;
    journal.oldLength = before.size();
    // A shorter `after` does not shrink the file: its missing bytes count as zeros, which is why
    // `now` starts zero-filled below.
    journal.newLength = std::max(before.size(), after.size());
    for (std::size_t start = 0; start < before.size(); start += RecordSize) {
        RecordBytes now{};
        if (start < after.size()) {
            std::copy_n(after.begin() + static_cast<std::ptrdiff_t>(start), std::min(RecordSize, after.size() - start),
                        now.begin());
        }
        const int record = static_cast<int>(start / RecordSize) + 1;
        if (auto entry = ChangeOf(record, before.data() + start, before.size() - start, now)) {
            journal.entries.push_back(std::move(*entry));
        }
    }
    if (after.size() > before.size()) {
        // ChangeOf compares no byte beyond the old length, so the bytes that complete a last
        // record cut short are covered here.
        journal.appendedChecksums =
            ChunkChecksums(before.size(), after.data() + before.size(), after.size() - before.size());
    }
    return journal;
}

std::vector<std::uint8_t> EncodeJournal(const Journal& journal) {
    std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
    put(out, journal.oldLength, 8);
    put(out, journal.newLength, 8);
    put(out, journal.entries.size(), 4);
    for (const JournalEntry& entry : journal.entries) {
        put(out, static_cast<std::uint32_t>(entry.record), 4);
        put(out, static_cast<std::uint32_t>(entry.offset), 4);
        put(out, entry.oldBytes.size(), 4);
        out.insert(out.end(), entry.oldBytes.begin(), entry.oldBytes.end());
        // No count goes before the checksums: DecodeJournal works it out from the record, the
        // offset and the number of old bytes.
        for (const std::uint64_t checksum : entry.newChecksums) put(out, checksum, 8);
    }
    for (const std::uint64_t checksum : journal.appendedChecksums) put(out, checksum, 8);
    // The sum is taken before put appends, so the seal covers what stands before it and not
    // itself.
    put(out, JournalChecksum(out.data(), out.size()), 8);
    return out;
}

bool DecodeJournalLengths(const std::uint8_t* data, std::size_t size, std::uint64_t& oldLength,
                          std::uint64_t& newLength) {
    if (size < JournalLengthsBytes || std::memcmp(data, Magic, sizeof Magic) != 0) return false;
    std::size_t at = sizeof Magic;
    take(data, size, at, 8, oldLength);
    take(data, size, at, 8, newLength);
    return newLength >= oldLength;
}

bool DecodeJournal(const std::uint8_t* data, std::size_t size, Journal& out) {
    if (size < sizeof Magic || std::memcmp(data, Magic, sizeof Magic) != 0) return false;
    std::size_t at = sizeof Magic;
    Journal journal;
    std::uint64_t count = 0;
    if (!take(data, size, at, 8, journal.oldLength) || !take(data, size, at, 8, journal.newLength) ||
        !take(data, size, at, 4, count) || journal.newLength < journal.oldLength) {
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t record = 0;
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
        if (!take(data, size, at, 4, record) || !take(data, size, at, 4, offset) || !take(data, size, at, 4, bytes)) {
            return false;
        }
        // The order matters: offset is held to RecordSize before RecordSize - offset is formed, so
        // that cannot wrap. A record up to 0x7fffffff fits the int it is cast to below.
        if (record < 1 || record > 0x7fffffff || offset > RecordSize || bytes > RecordSize - offset ||
            size - at < bytes) {
            return false;
        }
        JournalEntry entry;
        entry.record = static_cast<int>(record);
        entry.offset = static_cast<int>(offset);
        // The old bytes came from the old file, so they lie inside its length.
        const std::uint64_t start = startOf(entry);
        if (start + bytes > journal.oldLength) return false;
        entry.oldBytes.assign(data + at, data + at + bytes);
        at += static_cast<std::size_t>(bytes);
        if (!takeChecksums(data, size, at, chunksOf(start, bytes), entry.newChecksums)) return false;
        journal.entries.push_back(std::move(entry));
    }
    // The number follows from the lengths read, and takeChecksums compares it with the bytes left
    // before it allocates, so an absurd new length ends in false and not in a huge vector.
    if (!takeChecksums(data, size, at, chunksOf(journal.oldLength, journal.newLength - journal.oldLength),
                       journal.appendedChecksums)) {
        return false;
    }
    // Where the seal stands is known only after the entries are parsed, so they are read before
    // they are verified and the reads above must check their own bounds.
    const std::size_t sealed = at;
    std::uint64_t checksum = 0;
    if (!take(data, size, at, 8, checksum) || checksum != JournalChecksum(data, sealed)) return false;
    out = std::move(journal);
    return true;
}

bool JournalFits(const Journal& journal, std::uint64_t length, const DatafileReader& read) {
    if (length < journal.oldLength || length > journal.newLength) return false;
    if (journal.appendedChecksums.size() != chunksOf(journal.oldLength, journal.newLength - journal.oldLength)) {
        return false;
    }
    std::vector<std::uint8_t> now;
    for (const JournalEntry& entry : journal.entries) {
        const std::uint64_t start = startOf(entry);
        if (entry.newChecksums.size() != chunksOf(start, entry.oldBytes.size())) return false;
        now.resize(entry.oldBytes.size());
        if (!read(start, now.size(), now.data())) return false;
        const bool fits = forEachChunk(start, now.size(), [&](std::uint64_t from, std::uint64_t to, std::size_t k) {
            const std::uint8_t* current = now.data() + (from - start);
            const std::size_t size = static_cast<std::size_t>(to - from);
            // Each chunk is judged alone, so a record that is half old and half new passes. The
            // plain comparison comes first and spares unchanged chunks the checksum.
            return std::memcmp(current, entry.oldBytes.data() + (from - start), size) == 0 ||
                   JournalChecksum(current, size) == entry.newChecksums[k];
        });
        if (!fits) return false;
    }
    // A chunk that the length cuts was not written whole, or not yet: it
    // tells nothing.
    // The part is read in blocks of many chunks, for fewer reads.
    constexpr std::uint64_t BlockBytes = 128 * JournalChunkBytes;
    const std::uint64_t start = journal.oldLength;
    const std::uint64_t reached = std::min(length, journal.newLength);
    std::uint64_t blockStart = start;
    std::vector<std::uint8_t> block;
    return forEachChunk(start, journal.newLength - start, [&](std::uint64_t from, std::uint64_t to, std::size_t k) {
        if (to > reached) return true;
        // A new block starts at the chunk that did not fit into the last one, so no chunk is split
        // over two reads. As `to` is at most `reached` here, a block of up to 128 * 512 = 65536
        // bytes holds at least this chunk.
        if (from < blockStart || to > blockStart + block.size()) {
            blockStart = from;
            block.resize(static_cast<std::size_t>(std::min(BlockBytes, reached - from)));
            if (!read(blockStart, block.size(), block.data())) return false;
        }
        const std::uint8_t* current = block.data() + (from - blockStart);
        const std::size_t size = static_cast<std::size_t>(to - from);
        return JournalChecksum(current, size) == journal.appendedChecksums[k] ||
               std::all_of(current, current + size, [](std::uint8_t b) { return b == 0; });
    });
}

bool JournalFits(const Journal& journal, const std::vector<std::uint8_t>& content) {
    return JournalFits(journal, content.size(), [&content](std::uint64_t at, std::size_t size, std::uint8_t* out) {
        if (at > content.size() || content.size() - at < size) return false;
        std::memcpy(out, content.data() + at, size);
        return true;
    });
}

void ApplyJournal(const Journal& journal, std::vector<std::uint8_t>& content) {
    for (const JournalEntry& entry : journal.entries) {
        const std::size_t start = static_cast<std::size_t>(startOf(entry));
        if (content.size() < start + entry.oldBytes.size()) content.resize(start + entry.oldBytes.size(), 0);
        std::copy(entry.oldBytes.begin(), entry.oldBytes.end(), content.begin() + static_cast<std::ptrdiff_t>(start));
    }
    // Cuts off what the write appended, or fills with zeros up to the old length. Applying the
    // same journal twice gives the same content as once.
    content.resize(static_cast<std::size_t>(journal.oldLength), 0);
}

}  // namespace pv
