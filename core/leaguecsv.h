#pragma once

// One league as a pair of comma-separated files (core/csv.h) that
// spreadsheet programs open, and back:
//
//   "<name>.csv"         the scores: a header row naming the columns, then
//                        one row per dated week slot in slot order:
//                        Week (the slot, 1..99), Date (yyyy-mm-dd), Lanes,
//                        Points Won, Points Lost, Notes, and for each game
//                        g = 1..GamesPerWeek: Score g (empty when not
//                        bowled), Ball g and Lane Condition g (by name);
//                        then, for the games beyond GamesPerWeek that the
//                        record still holds in a written week (up to the
//                        last such game), Hidden Score g, Hidden Ball g and
//                        Hidden Lane Condition g, which the program does not
//                        show until the games per week are raised again.
//   "<name>-league.csv"  the setup: a row of Key and Value for each of the
//                        league's particulars, its games per week, ball and
//                        lane condition names, dates, goal, adjustments and
//                        folder, and "Extra Text n" for every other
//                        non-blank ExtraText; a league with handicap on
//                        also has "Handicap" (Yes), "Handicap Basis",
//                        "Handicap Percentage", "Handicap Maximum" and
//                        "Entering Average" (the last two empty when not
//                        set). A file without them imports as a league
//                        without handicap; "Handicap" No takes no others.
//   "<name>-frames.csv"  beside them when the league has games entered
//                        frame by frame: their balls (core/framescsv.h).
//
// Texts are the record's Windows-1252 fields in UTF-8, without the blanks
// that fill them at the end (leading blanks are kept). Points are written in
// the shortest form that reads back to the same 32-bit float. Ball and lane
// condition cells name the entry; a name that several entries share (balls
// 1..5 all start "Unassigned") or that is blank is written "<name> #<n>"
// ("Unassigned #3", "#2"), which always means entry n. A lane condition
// whose name is blank goes by the default name the program shows for it
// ("Unsure" for condition 0), while the setup keeps it blank.
//
// Export and import are lossless for every league that an import can make:
// the record encodes to the same bytes. A record value the files cannot
// carry is left out or written as the value an import takes, which only a
// damaged record or data the program never shows holds: a week slot that
// is not dated (or whose date cannot be shown) is not written; a date's
// time of day is dropped; a score outside 0..300 is written as not bowled,
// a ball or condition number out of range as 0; a point value that is not
// a finite number as 0; a games per week outside 1..9, and a goal,
// adjustment or week's points outside the range the editors take
// (core/leaguerules.h), as brought to the nearer end of the range.
//
// The reader takes what a spreadsheet saves: CR LF or LF line ends, quoted
// and unquoted fields, a byte order mark or none (a file without one that is
// not well-formed UTF-8 is read as Windows-1252), trailing empty lines and
// rows whose fields are all empty, header names in any order and letter
// case, dates as yyyy-mm-dd, yyyy/mm/dd or the short date m/d/yyyy, an empty points
// or number cell as 0, an empty score as not bowled, and an empty ball or
// condition cell as entry 0 unless an entry's name is blank. It refuses,
// naming the file, the row and the column, everything else: text that does
// not parse, a row with more or fewer fields than the header, an unknown,
// repeated or missing column (Score, Ball or Lane Condition columns for
// games beyond the league's GamesPerWeek, Hidden ones for games within it,
// and a hidden game with only some of its three columns included), a date,
// score or number that does not convert or is out of the range the editors
// take, a file with a date written day first (25/09/1996: its other short
// dates cannot be read safely), a ball or condition name the league does
// not define, a text longer than its field, holding a NUL or a character
// outside Windows-1252, a file with a byte order mark that is not UTF-8, a
// week number outside 1..99 or given twice, more than 99 weeks, an unknown,
// repeated or missing setup key, a games per week outside 1..9, and
// handicap settings the setup editor refuses.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frames.h"
#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

inline constexpr const char* ScoresCsvExtension = ".csv";
inline constexpr const char* SetupCsvEnding = "-league.csv";

// The two texts of one league.
struct LeagueCsvTexts {
    std::string scores;
    std::string setup;
};

// The files' texts for `league`, as written, with its handicap settings
// (none: a league without handicap).
LeagueCsvTexts LeagueCsvOf(const League& league);
LeagueCsvTexts LeagueCsvOf(const League& league, const HandicapSettings& handicap);

// Reads a league from the two texts. `scoresName` and `setupName` are the
// file names the refusals start with. On failure `out` is unspecified and
// the reason reads e.g. `scores.csv, row 7, column "Score 2": "2x0" is not
// a score from 0 to 300.`
// `handicap` receives the settings the setup file holds (off without them).
Status ParseLeagueCsv(std::string_view scoresText, const std::string& scoresName, std::string_view setupText,
                      const std::string& setupName, League& out);
Status ParseLeagueCsv(std::string_view scoresText, const std::string& scoresName, std::string_view setupText,
                      const std::string& setupName, League& out, HandicapSettings& handicap);

// The description as a file name, in UTF-8: each '/' and control character
// (which no file name may hold, or which would upset a terminal) becomes
// '_', blanks at both ends are removed, and an empty result, "." or ".." is
// "League". Every other character is kept ("Café Classic").
std::string CsvFileStem(const League& league);

// "003 Tuesday Mixed": the record number in three digits (more when it has
// more), a blank and CsvFileStem. Export All names each pair so.
std::string NumberedCsvFileStem(int recordNumber, const League& league);

// `file` with ".csv" added unless its name ends in it (in any letter case).
std::filesystem::path WithCsvExtension(const std::filesystem::path& file);

// The pair of files of a scores file `scoresFile` ("x.csv" gives
// "x-league.csv").
std::filesystem::path SetupFileFor(const std::filesystem::path& scoresFile);

// The scores file of a pair when the user chose `chosen`, either file of it
// or its frames file: "x-league.csv" is the setup file of "x.csv" unless
// "x-league-league.csv" exists (a league described "x-league"), and
// "x-frames.csv" the frames file of "x.csv" unless "x-frames-league.csv"
// exists; any other name is the scores file itself.
std::filesystem::path ScoresFileOfPair(const std::filesystem::path& chosen);

// Writes the pair for `league`, with its handicap settings from the
// program's extra database (HandicapOfLeague): `scoresFile` and SetupFileFor(scoresFile),
// and with them its frames file (core/framescsv.h) when `frames` holds a
// game it can carry, or holding the header alone when such a file is there
// already (so that another league's frames cannot come in with the pair).
// The files are replaced as one (core/atomicfile.h ReplaceFiles): all of
// them or none. A failure names the file.
Status WriteLeagueCsv(const std::filesystem::path& scoresFile, const League& league,
                      const std::vector<GameFrames>& frames);
// The same with the league's frames as the extra database holds them
// (StoredFramesOf); fails naming the database when it cannot be read.
Status WriteLeagueCsv(const std::filesystem::path& scoresFile, const League& league);

// Reads the pair of `chosen` (either file; see ScoresFileOfPair) into `out`.
// Fails naming the file that is missing, a folder, a pipe or a device,
// cannot be read, is larger than
// MaxLeagueCsvFileSize, or refuses as ParseLeagueCsv does.
inline constexpr std::uintmax_t MaxLeagueCsvFileSize = 4 * 1024 * 1024;
Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out);
Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out, HandicapSettings& handicap);
// The pair and the frames file beside it (none when it is missing; see
// ReadFramesCsv), which may also be the file chosen; the handicap settings
// as the setup file gives them.
Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out, HandicapSettings& handicap,
                     std::vector<GameFrames>& frames);
Status ReadLeagueCsv(const std::filesystem::path& chosen, League& out, std::vector<GameFrames>& frames);

// The scores files Export All writes into `folder`, one per league of the
// datafile in record order (NumberedCsvFileStem + ".csv"); each has its
// setup file beside it. Fails when the datafile cannot be read.
Status AllLeaguesCsvFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out);

// Writes every league of the datafile as its pair into `folder`, with its
// frames file as WriteLeagueCsv writes it, named as AllLeaguesCsvFiles names
// them; `written` counts the leagues written. Stops at the first failure,
// which names the file.
Status WriteAllLeaguesCsv(const std::filesystem::path& folder, int& written);

// ---- Cells as the pair reads and writes them, for the frames file beside it ----

// A date as the pair writes it (yyyy-mm-dd); "" when it cannot be shown.
std::string CsvDateText(double serial);
// A date cell in the forms the pair takes; empty when it is none, and the
// reason it was refused.
std::optional<double> CsvDateValue(std::string_view cell);
std::string CsvDateProblem(std::string_view cell);
// A cell as a refusal quotes it (on one line, long ones cut short).
std::string CsvQuotedCell(std::string_view cell);
// Header names compared as the pair compares them: letter case and blanks at
// both ends ignored.
bool SameCsvName(std::string_view a, std::string_view b);
// "file, row 4, column "Down": problem." (row 0 or an empty column left out).
Status CsvRefusal(const std::string& file, int row, const std::string& column, const std::string& problem);

}  // namespace pv
