#pragma once

// The rebuild text: one league as a plain text file of 814 lines ended by
// CR LF, written beside every backup ("Rebuild" + n + ".txt") so that the
// datafile can be rebuilt when its copy is damaged.
//
//   1        "DO NOT ALTER THIS FILE, ANY CHANGES WILL PREVENT RESTORATION"
//   2        LeagueDescription (45 characters)
//   3..7     BowlerName, HouseName, LeagueName, LeagueDayTime, TeamName (40)
//   8..12    TeamMember(1..5) (20)
//   13       GamesPerWeek
//   14..19   BallName(0..5) (15)
//   20..118  WeekPointsWon(w) WeekPointsLost(w), w = 1..99
//   119      StartDate EndDate
//   120      SeasonGoal
//   121      AdjPins AdjGames AdjWeeks AdjPointsWon AdjPointsLost
//   122..814 seven lines per week slot w = 1..99: WeekDate; Score(w, 1..9);
//            WeekNotes (150); BallUsed(w, 1..9); LaneCond(w, 1..9);
//            WeekLanes (7); ExtraText(w) (40)
//
// Texts fill their line at the field's full width, blanks included. Numbers
// are decimal, each preceded by one blank unless it is negative and followed
// by one blank; points and adjustments in the general format of a 32-bit
// float (44.5, 0). Dates are short date texts, month/day/four-digit year
// ("1/1/1980" for the empty date); the reader takes two-digit years too.
//
// Line breaks inside a text (a comment typed over several lines) would cut
// the layout, so a text is written with CR as "\r", LF as "\n", and a
// backslash that is followed by "r", "n", another backslash or a line break
// as "\\"; any other backslash is written as it is. The reader undoes exactly these three
// and takes every other backslash literally, so texts written by other
// programs read as they stand and every text reads back byte for byte.
// Texts are otherwise the record's Windows-1252 bytes.
//
// A value the layout cannot carry is written as its empty value: a date that
// cannot be shown as the empty date, a point value that is not a number as 0.
// Only damaged records hold such values.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

inline constexpr int RebuildTextLines = 814;
inline constexpr const char* RebuildTextHeading = "DO NOT ALTER THIS FILE, ANY CHANGES WILL PREVENT RESTORATION";
// No rebuild text comes near this size (814 lines of at most a few hundred
// characters); a larger file is refused before it is read.
inline constexpr std::uintmax_t RebuildTextSizeLimit = 1024 * 1024;

// "Rebuild" + n + ".txt", n in decimal without blanks.
std::string RebuildTextFileName(int n);

// The 814 lines of `league`, each ended by CR LF, exactly as written.
std::string RebuildTextOf(const League& league);

// Writes RebuildTextOf(league) as `file`, replacing an earlier one in one
// step (see atomicfile.h).
Status WriteRebuildText(const std::filesystem::path& file, const League& league);

// Where and why a text could not be read.
struct RebuildTextError {
    int line = 0;         // 1..814; the first line that is missing or wrong
    std::string problem;  // e.g. "\"abc\" is not a number" (UTF-8)
};

// Reads a rebuild text into `out`. Lines end at LF, a CR before it is
// dropped; line 1 is not looked at; lines after 814 are ignored. Numbers
// are the words of their line (any run of blanks or tabs between them) and
// must convert to their field's type: whole-number fields take an optional
// sign and digits only ("3.5" and "3e0" are refused), within the field's
// range; a score must be -1..300 and GamesPerWeek 1..9. A date's year has
// two or four digits.
// Text lines are cut or blank-filled to their field's width. Returns false
// with `error` set, `out` unspecified, at the first line that is missing or
// does not convert. Never reads outside `text`.
bool ParseRebuildText(std::string_view text, League& out, RebuildTextError& error);

// Reads `file` with ParseRebuildText. A failure names the file and the line.
// With `bytes` given, it receives the file's bytes as read (also on a
// failure to parse them).
Status ReadRebuildText(const std::filesystem::path& file, League& out, std::string* bytes = nullptr);

}  // namespace pv
