#include "core/words.h"

#include <cstdint>

namespace pv {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

// Takes the first word off a trimmed, non-empty text and returns it; `rest`
// becomes what follows it, trimmed.
std::string_view TakeWord(std::string_view& rest) {
    const auto blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : TrimBlanks(rest.substr(blank));
    return word;
}

}  // namespace

int WordCount(std::string_view text) {
    std::string_view rest = TrimBlanks(text);
    int count = 0;
    while (!rest.empty() && count < MaxWords) {
        TakeWord(rest);
        ++count;
    }
    return count;
}

std::string GetWords(std::string_view text, int k, int m) {
    std::string result;
    if (m <= 0) return result;
    // Wide enough that k + m cannot overflow.
    const std::int64_t last = static_cast<std::int64_t>(k) + m - 1;
    std::string_view rest = TrimBlanks(text);
    for (int j = 1; j <= MaxWords && j <= last && !rest.empty(); ++j) {
        const std::string_view word = TakeWord(rest);
        if (j < k) continue;
        if (!result.empty()) result += ' ';
        result += word;
    }
    return result;
}

}  // namespace pv
