/*
 * Formats a score for display and sorts list entries on their separate number, with the text
 * deciding only between equal numbers.
 */
#include "core/scorelists.h"

#include <algorithm>
#include <utility>

namespace pv {

std::string ListScoreText(int score) {
    const std::string text = std::to_string(score);
    return score >= 10 && score <= 99 ? "0" + text : text;
}

std::vector<std::string> SortedScoreList(std::vector<ScoreListEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const ScoreListEntry& a, const ScoreListEntry& b) {
        return a.number != b.number ? a.number < b.number : a.text < b.text;
    });
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    // The vector was passed by value, so its texts can be moved out.
    for (ScoreListEntry& e : entries) texts.push_back(std::move(e.text));
    return texts;
}

}  // namespace pv
