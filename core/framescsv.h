#pragma once

// The frames of a league's games as a third comma-separated file beside the
// pair of core/leaguecsv.h, "<name>-frames.csv": a header row, then one row
// per ball, the games in date and game order and each game's balls in the
// order thrown:
//
//   Week      the week slot (1..99) whose date the game belongs to
//   Date      that week's date, yyyy-mm-dd as the scores file writes it
//   Game      the game of the week, 1..9
//   Frame     1..10
//   Ball      1..3 (3 only in the tenth)
//   Down      the pins the ball knocked down, 0..10
//   Standing  the pins standing after the ball in ascending order separated
//             by blanks ("7 10"), empty for none, "?" for a ball entered as
//             a count only
//   Foul      "F" for a foul, otherwise empty
//
// A game's total is not written: it is the score its balls give.
//
// Export is lossless for every game an import can store. A stored game the
// file cannot carry is left out: one whose date is no week the scores file
// writes (the datafile changed beside the frames), and one whose balls the
// entry would refuse (damaged data).
//
// The reader takes the file as spreadsheets save it (core/csv.h; header
// names in any order and letter case, dates in the forms the scores file
// takes, rows whose fields are all empty, "f" for a foul, the pins of a
// leave in any order) and refuses, naming the file, the row and the column:
// an unknown, repeated or missing column, a row with more or fewer fields
// than the header, a week that is not in the scores file or a date that is
// not its date, a number out of its range, a standing pin that is no pin or
// is given twice, and every ball the frame entry would refuse after the
// game's balls before it (RefusalOfBall). The rows of one game are those of
// one date and game number, in the order they come.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/frames.h"
#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

inline constexpr const char* FramesCsvEnding = "-frames.csv";

// The frames file of a scores file: "x.csv" gives "x-frames.csv".
std::filesystem::path FramesFileFor(const std::filesystem::path& scoresFile);

// The text of the frames file for `frames`, stored games of `league`: the
// header alone when none of them can be written.
std::string FramesCsvOf(const League& league, const std::vector<GameFrames>& frames);
// How many of `frames` the file carries.
int FramesCsvGames(const League& league, const std::vector<GameFrames>& frames);

// The games of a frames file's text for `league` (read from the scores and
// setup files beside it). `fileName` starts the refusals, e.g.
// `x-frames.csv, row 4, column "Down": 7 pins cannot fall when 3 stand.`
// Each game's total is the score of its balls.
Status ParseFramesCsv(std::string_view text, const std::string& fileName, const League& league,
                      std::vector<GameFrames>& out);

// Reads FramesFileFor(scoresFile) into `out`; a missing file is no frames.
// Fails naming the file when it is no ordinary file, cannot be read, is
// larger than MaxLeagueCsvFileSize, or refuses as ParseFramesCsv does.
Status ReadFramesCsv(const std::filesystem::path& scoresFile, const League& league, std::vector<GameFrames>& out);

// Stores `frames` as the frames of `league`, a league just added to the
// datafile under the identity it holds there: whatever the database holds
// under that identity (rows no other league claims) is replaced. Refuses,
// storing nothing, unless exactly one league of the datafile holds the
// identity. One transaction: on failure the database is as it was. Needs an
// identity only when there are frames.
Status StoreImportedFrames(const League& league, const std::vector<GameFrames>& frames);

}  // namespace pv
