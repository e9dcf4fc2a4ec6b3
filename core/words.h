#pragma once

// Texts as runs of words: a word is a run of non-blank characters; words are
// separated by one or more blanks (0x20). Leading and trailing blanks do not
// count. A text holds at most 256 words.

#include <string>
#include <string_view>

namespace pv {

inline constexpr int MaxWords = 256;

// Removes blanks (0x20 only) at both ends.
std::string_view TrimBlanks(std::string_view text);

// The number of words; 0 for a text that is empty after trimming.
int WordCount(std::string_view text);

// Words k .. k + m - 1 (k >= 1) joined by single blanks; words beyond the
// last are simply absent, so the result may be "".
std::string GetWords(std::string_view text, int k, int m);

}  // namespace pv
