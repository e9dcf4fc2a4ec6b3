#pragma once

// The score lists of the statistics windows ("All Games", "All Series", the
// games within a range, one game number's scores): how an entry shows its
// score and the one order every list keeps.

#include <cstdint>
#include <string>
#include <vector>

namespace pv {

// A score as the lists show it: plain digits, with a leading "0" when it has
// exactly two (95 reads 095; a damaged -5 stays -5).
std::string ListScoreText(int score);

// One list entry: the number it is ordered by (a score or a series) and the
// text shown.
struct ScoreListEntry {
    std::int32_t number = 0;
    std::string text;
};

// The texts in ascending order of their numbers, and entries of equal number
// in ascending order of their text (so equal scores stand by date text). By
// number, not by text: as text, a series of 1005 would come before 780 and a
// score of 5 after 300.
std::vector<std::string> SortedScoreList(std::vector<ScoreListEntry> entries);

}  // namespace pv
