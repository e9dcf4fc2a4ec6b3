#pragma once

// The import files: an older version's export of one season, a season
// summary (stem + ".sum") and a game scores list (stem + ".gms"), and the
// raw scores file "import.txt" of dates and scores. The readers take a
// file's whole text, so that they can be tested and fuzzed without a disk;
// each returns what it read or a failure naming the file and the line, and
// none of them writes anything.
//
// Lines end with LF or CR LF; a DOS end-of-file mark (Ctrl-Z) ends the text,
// a tab counts as a blank, and a file that starts with the UTF-8 byte order
// mark is read as UTF-8 (every other file as Windows-1252, the datafile's
// code page). Words are blank-separated as WordCount counts them, numbered
// from 1.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/status.h"

namespace pv {

inline constexpr const char* SummaryExtension = ".sum";
inline constexpr const char* ScoresExtension = ".gms";
inline constexpr const char* RawScoresFileName = "import.txt";

// A score of NoScoreFrom or more in an import file stands for a game not bowled.
inline constexpr int NoScoreFrom = 301;

// The goal of an imported season without a single pin.
inline constexpr std::int16_t GoalWithoutScores = 150;

// The most bytes an import file may hold; a season's files are a few
// kilobytes, so anything larger is not one.
inline constexpr std::uintmax_t MaxImportFileSize = 1024 * 1024;

// The messages of an import that cannot go on, as the window and the
// command-line tool show them. `stem` is the old season name as typed (UTF-8).
std::string SummaryMissingText(std::string_view stem);
std::string ScoresMissingText(std::string_view stem);
inline constexpr char RawScoresMissingText[] = "Raw import file 'Import.txt' not found!";
// Followed by the reason, which names the file and the line.
inline constexpr char ImportRefusedText[] = "The files could not be imported. Nothing was written.";

// The particulars of a season summary, in Windows-1252, each cut to the
// width of the field it goes into.
struct SeasonSummary {
    std::string bowler;            // line 6: words 4 up to the first "at" (or to the end)
    std::string house;             // line 6: the words after that "at" ("" without one)
    std::string league;            // line 9: words 3 to the end
    std::string team;              // line 10: words 3 to the end
    double startDate = EmptyDate;  // line 11, word 2
    double endDate = EmptyDate;    // line 12, word 2
};

// One week read from a scores list: its date and the scores of games
// 1..games (element 0 unused; NotBowled where no score).
struct ImportedWeek {
    double date = EmptyDate;
    std::array<std::int16_t, MaxGames + 1> score;
    ImportedWeek() { score.fill(NotBowled); }
};

// The weeks of a game scores file or of "import.txt".
struct ImportedScores {
    int games = 0;                    // 1..MaxGames
    std::vector<ImportedWeek> weeks;  // at most WeekSlots
    std::int64_t total = 0;           // the pins of every bowled score
    int count = 0;                    // the bowled scores
};

// Reads a season summary. Lines 1 to 5, 7 and 8 and everything after line
// 12 are not looked at. Fails, naming `fileName` and the line, when a line
// up to 12 is missing, line 6 has fewer than 4 words, line 9 or 10 fewer
// than 3, line 11 or 12 fewer than 2, or a date is not a short date.
Status ReadSeasonSummary(std::string_view text, const std::string& fileName, SeasonSummary& out);

// Reads a game scores list: line 5 is the column header, whose word count
// less 6 is the games per week; the weeks start at line 7, one a line (the
// date, then one score per game; later words are ignored), and end at the
// first blank line, the end of the file or the 99th week. Fails, naming
// `fileName` and the line, when line 5 is missing, the games per week fall
// outside 1..9, or a week line has too few words, a date or a score that
// does not convert.
Status ReadGameScores(std::string_view text, const std::string& fileName, ImportedScores& out);

// Reads "import.txt": one week a line as in a scores list, from line 1; the
// games per week are the first line's words less one. The weeks end at the
// first blank line, the end of the file or the 99th week. Fails as
// ReadGameScores does.
Status ReadRawScores(std::string_view text, const std::string& fileName, ImportedScores& out);

// The same three read from a file on disk; `out` is set only on success.
// The reason names the file when it cannot be read or is larger than
// MaxImportFileSize.
Status ReadSeasonSummaryFile(const std::filesystem::path& file, SeasonSummary& out);
Status ReadGameScoresFile(const std::filesystem::path& file, ImportedScores& out);
Status ReadRawScoresFile(const std::filesystem::path& file, ImportedScores& out);

// A score word as stored: NotBowled for 301 or more, else the number
// rounded half to even, where a negative result (and one above 300) is
// NotBowled too. Empty when the word is not a number.
std::optional<std::int16_t> ImportedScore(std::string_view word);

// What the user types as the old season name must be a file name alone:
// not blank, and without a folder separator, a colon, a dot (so no
// extension and no "..") or a control character. Fails with
// OldSeasonNameRule.
inline constexpr char OldSeasonNameRule[] =
    "The old season name must be the name of the season file alone, without a folder or an extension.";
Status CheckOldSeasonName(std::string_view stem);

// The most characters the new season name (the league's description) may have.
inline constexpr int NewSeasonNameLength = 40;

// The new season name as typed (UTF-8) made into the league's description:
// blanks at both ends removed, it must not be empty, hold no control
// character (a line break, a tab, a terminal's escape) and no character
// outside Windows-1252, and have at most NewSeasonNameLength characters. On
// success `stored` holds it in Windows-1252; a failure says which rule it
// breaks.
Status CheckNewSeasonName(std::string_view typed, std::string& stored);

// The import file `name` in `folder`, found as FileExists finds a file, or
// else the one visible file there whose name differs from it in the case of
// its letters only (DOS wrote "MYSEASON.SUM"; the first in name order when
// there are several). A pipe or a device under the name is found too, so that
// the reader refuses it by name; a folder never is. An empty `folder` is the
// working folder, and the file is then given by its name alone. Empty when
// there is none.
std::optional<std::filesystem::path> FindImportFile(const std::filesystem::path& folder, const std::string& name);

// The progress line shown after reading a week: "Week# 3 9/17/1996 180 -1 205".
std::string WeekProgressText(int weekNumber, const ImportedWeek& week, int games);

// The average of the scores read, as shown: the exact quotient in the
// general format ("196.4252"), "0" without scores.
std::string ImportedAverageText(const ImportedScores& scores);

// The goal an imported season gets: GoalWithoutScores when it has no pins,
// else the average + 10 rounded half to even (6280 pins over 32 games: 206).
std::int16_t ImportedSeasonGoal(const ImportedScores& scores);

// The new league of a version 4.x import: the cleared league with the
// description (Windows-1252), the summary's particulars and dates, the games
// per week, the goal and the weeks' dates and scores. LeagueDayTime, the
// folder name and every other field keep their cleared values.
League ImportedLeague(std::string_view description, const SeasonSummary& summary, const ImportedScores& scores);

// Writes raw scores into `league`: GamesPerWeek becomes scores.games, and
// week w (1..N) gets the date and the scores of games 1..games of line w.
// Every other field is left as it was: the points, notes, balls, lane
// conditions and lanes of those weeks, the weeks after N and the scores of
// games after scores.games.
void ApplyRawScores(League& league, const ImportedScores& scores);

}  // namespace pv
