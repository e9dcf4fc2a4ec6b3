/*
 * Turns a journal into sealed bytes, checks and reads such bytes back, and puts the old bytes into
 * an image of the datafile. EncodeJournal and DecodeJournal mirror each other field by field
 * through `put` and `take`, so their order and widths must change together. All of it works on
 * buffers in memory; no file is opened here.
 */
#include "core/journal.h"

#include <algorithm>
#include <cstring>

#include "core/leaguerecord.h"

namespace pv {

namespace {

constexpr char Magic[8] = {'P', 'V', 'J', 'N', 'L', '0', '0', '2'};

// Shifting gives the lowest byte first on any machine, whatever its own byte order.
void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads `bytes` little-endian bytes at `at`, moving it on; false past the end.
bool take(const std::uint8_t* data, std::size_t size, std::size_t& at, int bytes, std::uint64_t& value) {
    // Subtracting cannot wrap, because `at` does not pass `size`; `at + bytes` would need its own
    // check.
    if (size - at < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(data[at + static_cast<std::size_t>(i)]) << (8 * i);
    at += static_cast<std::size_t>(bytes);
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

std::vector<std::uint8_t> EncodeJournal(const Journal& journal) {
    std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
    put(out, journal.oldLength, 8);
    put(out, journal.entries.size(), 4);
    for (const JournalEntry& entry : journal.entries) {
        put(out, static_cast<std::uint32_t>(entry.record), 4);
        put(out, static_cast<std::uint32_t>(entry.offset), 4);
        put(out, entry.oldBytes.size(), 4);
        out.insert(out.end(), entry.oldBytes.begin(), entry.oldBytes.end());
    }
    // The checksum is worked out before `put` appends to `out`, so it covers all bytes but its
    // own.
    put(out, JournalChecksum(out.data(), out.size()), 8);
    return out;
}

bool DecodeJournal(const std::uint8_t* data, std::size_t size, Journal& out) {
    if (size < sizeof Magic || std::memcmp(data, Magic, sizeof Magic) != 0) return false;
    std::size_t at = sizeof Magic;
    std::uint64_t length = 0;
    std::uint64_t count = 0;
    if (!take(data, size, at, 8, length) || !take(data, size, at, 4, count)) return false;
    Journal journal;
    journal.oldLength = length;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t record = 0;
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
        if (!take(data, size, at, 4, record) || !take(data, size, at, 4, offset) || !take(data, size, at, 4, bytes)) {
            return false;
        }
        // The order matters: `offset` must be known to fit before it is subtracted from
        // RecordSize. The limit on `record` lets it fit into an int.
        if (record < 1 || record > 0x7fffffff || offset > RecordSize || bytes > RecordSize - offset ||
            size - at < bytes) {
            return false;
        }
        // The old bytes came from the old file, so they lie inside its length.
        const std::uint64_t start = (record - 1) * RecordSize + offset;
        if (start + bytes > length) return false;
        JournalEntry entry;
        entry.record = static_cast<int>(record);
        entry.offset = static_cast<int>(offset);
        entry.oldBytes.assign(data + at, data + at + bytes);
        at += static_cast<std::size_t>(bytes);
        journal.entries.push_back(std::move(entry));
    }
    // The seal covers the bytes up to here, not `size`, since older bytes may follow.
    const std::size_t sealed = at;
    std::uint64_t checksum = 0;
    if (!take(data, size, at, 8, checksum) || checksum != JournalChecksum(data, sealed)) return false;
    out = std::move(journal);
    return true;
}

void ApplyJournal(const Journal& journal, std::vector<std::uint8_t>& content) {
    for (const JournalEntry& entry : journal.entries) {
        const std::size_t start =
            static_cast<std::size_t>(entry.record - 1) * RecordSize + static_cast<std::size_t>(entry.offset);
        if (content.size() < start + entry.oldBytes.size()) content.resize(start + entry.oldBytes.size(), 0);
        std::copy(entry.oldBytes.begin(), entry.oldBytes.end(), content.begin() + static_cast<std::ptrdiff_t>(start));
    }
    // Comes last, so that bytes the write had added past the old end are cut off.
    content.resize(static_cast<std::size_t>(journal.oldLength), 0);
}

}  // namespace pv
