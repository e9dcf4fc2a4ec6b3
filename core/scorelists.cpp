#include "core/scorelists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace pv {

std::string ListScoreText(int score) {
    const std::string text = std::to_string(score);
    return score >= 10 && score <= 99 ? "0" + text : text;
}

std::vector<std::string> SortedScoreList(std::vector<ScoreListEntry> entries) {
    // The entries are put in order as plain 64-bit keys (the number, shifted
    // to sort unsigned, above the entry's place), so that the sort moves
    // integers rather than texts; only entries of equal number compare texts.
    std::vector<std::uint64_t> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto number = static_cast<std::uint32_t>(entries[i].number) ^ 0x80000000u;
        keys.push_back(std::uint64_t{number} << 32 | i);
    }
    std::sort(keys.begin(), keys.end());
    const auto place = [](std::uint64_t key) { return static_cast<std::size_t>(key & 0xFFFFFFFFu); };
    for (auto run = keys.begin(); run != keys.end();) {
        const auto next = std::find_if(run, keys.end(), [run](std::uint64_t key) { return key >> 32 != *run >> 32; });
        if (next - run > 1)
            std::sort(run, next, [&](std::uint64_t a, std::uint64_t b) {
                return entries[place(a)].text < entries[place(b)].text;
            });
        run = next;
    }
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const std::uint64_t key : keys) texts.push_back(std::move(entries[place(key)].text));
    return texts;
}

}  // namespace pv
