#pragma once

// Handicap leagues for the window and tool tests: a league is given an
// identity and its settings are stored in the extra database of the working
// folder, as League Setup stores them.

#include <optional>

#include "core/extradb.h"
#include "core/frames.h"
#include "core/handicap.h"

namespace pvtest {

inline pv::HandicapSettings Handicap(int basis, int percentage, std::optional<int> maximum = {},
                                     std::optional<int> enteringAverage = {})
{
    pv::HandicapSettings s;
    s.on = true;
    s.basis = basis;
    s.percentage = percentage;
    s.maximum = maximum;
    s.enteringAverage = enteringAverage;
    return s;
}

// Gives `league` an identity (when it has none) and stores `settings` for it
// in the program's extra database. False when they could not be stored.
inline bool StoreHandicap(pv::League& league, const pv::HandicapSettings& settings)
{
    pv::GiveLeagueIdentity(league);
    pv::ExtraDatabase* db = pv::TheExtraDatabase();
    return db != nullptr && db->SaveHandicap(pv::LeagueIdentityOf(league), settings).ok();
}

}  // namespace pvtest
