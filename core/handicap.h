#pragma once

// A league's handicap settings. Kept in the extra database by the league's
// identity; a league without stored settings has no handicap.

#include <optional>

namespace pv {

struct HandicapSettings {
    bool on = false;
    int basis = 220;                     // 150..300
    int percentage = 90;                 // 1..100
    std::optional<int> maximum;          // per game, when set
    std::optional<int> enteringAverage;  // for week 1, when set

    bool operator==(const HandicapSettings&) const = default;
};

}  // namespace pv
