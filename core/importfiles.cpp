/*
 * Turns the text of a season's import files into plain structs and those into a League, and checks
 * the season names a user types. Text is split by LinesOf; ReadGameScores and ReadRawScores work
 * out the games per week and leave the week lines to ReadWeeks, while the File variants fetch the
 * text through ReadFile. Readers fill a local result and hand it to `out` as their last step, so a
 * failed read leaves `out` as it was. Scores enter a league through ApplyRawScores, which
 * ImportedLeague calls last. No state is kept between calls.
 */
#include "core/importfiles.h"

#include <algorithm>
#include <system_error>

#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/numbers.h"
#include "core/words.h"

namespace pv {
namespace {

constexpr std::size_t NameWidth = 40;        // BowlerName .. TeamName
constexpr std::size_t QuotedWordWidth = 40;  // a word quoted in a message
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr char EndOfFileMark = '\x1A';

// The lines of a file's text, each without its line end, tabs made blanks.
std::vector<std::string> LinesOf(std::string_view text) {
    // Declared outside the branch because `text` becomes a view into it and is read until the last
    // line is split off.
    std::string converted;
    if (text.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
        converted = Cp1252FromUtf8(text.substr(Utf8ByteOrderMark.size()));
        text = converted;
    }
    // Cut before splitting, so whatever follows the mark is dropped, even complete lines.
    if (const auto mark = text.find(EndOfFileMark); mark != std::string_view::npos) text = text.substr(0, mark);

    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string line(text.substr(0, end));
        // Text after the last line end counts as a line, but a line end at the very end adds no
        // empty one: "a\nb" gives two lines, "a\n" gives one. An empty file gives none.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::replace(line.begin(), line.end(), '\t', ' ');
        lines.push_back(std::move(line));
    }
    return lines;
}

// `lineNumber` counts from 1, while the vector of lines is indexed from 0; callers pass index + 1.
Status Refused(const std::string& fileName, std::size_t lineNumber, const std::string& problem) {
    return Status::failure(fileName + ", line " + std::to_string(lineNumber) + ": " + problem);
}

// The cut is made while the word is still Windows-1252, one byte a character, so it cannot split a
// UTF-8 sequence. A word of 41 characters shows its first 40 and "...".
std::string Quoted(std::string_view word) {
    std::string shown(word.substr(0, QuotedWordWidth));
    if (word.size() > QuotedWordWidth) shown += "...";
    return "\"" + Utf8FromCp1252(shown) + "\"";
}

std::string Word(std::string_view line, int k) { return GetWords(line, k, 1); }

// Cut to a field's width; a cut may leave a blank at the end.
std::string FieldText(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return std::string(TrimBlanks(text));
}

// The line `n` (from 1) with at least `words` words, or the failure.
Status NeedLine(const std::vector<std::string>& lines, std::size_t n, int words, const std::string& fileName) {
    // Must come before the word count, which would otherwise index past the end. `n` must be at
    // least 1.
    if (n > lines.size()) return Refused(fileName, n, "the file ends before this line.");
    if (WordCount(lines[n - 1]) < words)
        return Refused(fileName, n, "the line needs at least " + std::to_string(words) + " words.");
    return Status::success();
}

// `out` is written only when the word converts.
Status ReadDate(std::string_view word, const std::string& fileName, std::size_t n, double& out) {
    const std::optional<double> date = ParseShortDate(word);
    if (!date) return Refused(fileName, n, Quoted(word) + " is not a date.");
    out = *date;
    return Status::success();
}

// One week line: the date and `games` scores after it.
Status ReadWeekLine(std::string_view line, int games, const std::string& fileName, std::size_t n, ImportedWeek& week) {
    // Checked first, so that the words fetched below exist: 3 games need 4 words. Words beyond
    // that are accepted and not read.
    if (WordCount(line) < games + 1)
        return Refused(fileName, n,
                       "the line needs a date and " + std::to_string(games) + (games == 1 ? " score." : " scores."));
    const std::string dateWord = Word(line, 1);
    if (Status read = ReadDate(dateWord, fileName, n, week.date); !read) return read;
    // A slot holding this date is an unused one: its scores would be dropped
    // and the save would move the weeks after it.
    if (week.date == EmptyDate)
        return Refused(fileName, n, Quoted(dateWord) + " cannot be a week's date: it marks an unused week.");
    for (int g = 1; g <= games; ++g) {
        // Word 1 is the date, so game g is word g + 1. Element 0 of the scores keeps the NotBowled
        // it was constructed with.
        const std::string word = Word(line, g + 1);
        const std::optional<std::int16_t> score = ImportedScore(word);
        // Only a word that is not a number stops the import; a number outside the score range
        // comes back as NotBowled and is stored like any other.
        if (!score) return Refused(fileName, n, Quoted(word) + " is not a score.");
        week.score[static_cast<std::size_t>(g)] = *score;
    }
    return Status::success();
}

// Weeks from line `first` (from 1) on, `games` scores each, to the first
// blank line, the end or the 99th week.
Status ReadWeeks(const std::vector<std::string>& lines, std::size_t first, int games, const std::string& fileName,
                 ImportedScores& out) {
    ImportedScores read;
    read.games = games;
    // With `first` beyond the last line the loop does not run, and the result is a success without
    // weeks.
    for (std::size_t n = first; n <= lines.size() && read.weeks.size() < WeekSlots; ++n) {
        const std::string_view line = lines[n - 1];
        if (TrimBlanks(line).empty()) break;
        ImportedWeek week;
        if (Status ok = ReadWeekLine(line, games, fileName, n, week); !ok) return ok;
        for (int g = 1; g <= games; ++g) {
            const int score = week.score[static_cast<std::size_t>(g)];
            // A game not bowled must stay out of both sums, or it would pull down the average and
            // the goal: 180 -1 205 adds 385 pins and 2 games.
            if (!IsBowled(score)) continue;
            read.total += score;
            ++read.count;
        }
        read.weeks.push_back(week);
    }
    out = std::move(read);
    return Status::success();
}

// The shared disk step of the three File readers; `reader` is the matching text reader. It is
// given the file name without its folder, which is what its messages then show.
template <class Out, class Reader>
Status ReadFile(const std::filesystem::path& file, Out& out, Reader reader) {
    std::string text;
    // A pipe, a device or a folder under the name is refused unopened, and
    // a file beyond the limit before anything is allocated for it.
    if (Status read = ReadWholeFile(file, text, MaxImportFileSize); !read) return read;
    return reader(text, file.filename().string(), out);
}

// A file FileExists would find, or something else under such a name that
// is no folder (a pipe, a device): found, so that reading it names it and
// says why it cannot be read, rather than calling it missing.
bool IsImportCandidate(const std::filesystem::path& file) {
    if (FileExists(file.string())) return true;
    const std::string leaf = file.filename().string();
    const std::size_t dot = file.string().find('.');
    if (dot == std::string::npos || dot == 0 || leaf.empty() || leaf.front() == '.') return false;
    std::error_code error;
    // The overload with an error code does not throw; a status that cannot be obtained counts as
    // not found.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Changes A to Z alone and depends on no locale; accented letters must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes no end for `b` and would read past a
    // shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::string SummaryMissingText(std::string_view stem) {
    return "The season export file, '" + std::string(stem) + SummaryExtension +
           "', could not be found! Import aborted.";
}

std::string ScoresMissingText(std::string_view stem) {
    return "The scores export file, '" + std::string(stem) + ScoresExtension + "', could not be found! Import aborted.";
}

std::optional<std::int16_t> ImportedScore(std::string_view word) {
    const std::optional<double> value = ParseNumber(word);
    if (!value) return std::nullopt;
    // Tested before rounding: 301 and up are the mark for no score. 300.5 passes here and rounds
    // to the even 300, a bowled game, while 300.7 rounds to 301 and is caught by the range check
    // below.
    if (*value >= NoScoreFrom) return NotBowled;
    const double score = RoundHalfEven(*value);
    if (score < 0 || score > HighestScore) return NotBowled;
    // The range check above guarantees that the value fits in 16 bits.
    return static_cast<std::int16_t>(score);
}

Status ReadSeasonSummary(std::string_view text, const std::string& fileName, SeasonSummary& out) {
    const std::vector<std::string> lines = LinesOf(text);
    // Each needed line with the words it must hold, in file order, so that
    // the first fault named is the first one in the file.
    constexpr std::array<std::pair<std::size_t, int>, 5> needed{{{6, 4}, {9, 3}, {10, 3}, {11, 2}, {12, 2}}};
    // Once this loop is through, the fixed indexes used below (5 and 8 to 11) are within `lines`.
    for (const auto& [n, words] : needed)
        if (Status ok = NeedLine(lines, n, words, fileName); !ok) return ok;

    SeasonSummary read;
    const std::string_view line6 = lines[5];
    const int words6 = WordCount(line6);
    int at = 0;
    // The search starts at word 4, where the bowler's name starts, and stops at the first "at" in
    // lower case. With "at" as word 6, the bowler is words 4 and 5 (6 - 4 = 2 words) and the house
    // starts at word 7.
    for (int k = 4; k <= words6 && at == 0; ++k)
        if (Word(line6, k) == "at") at = k;
    if (at == 0) {
        read.bowler = FieldText(GetWords(line6, 4, MaxWords), NameWidth);
    } else {
        read.bowler = FieldText(GetWords(line6, 4, at - 4), NameWidth);
        read.house = FieldText(GetWords(line6, at + 1, MaxWords), NameWidth);
    }
    read.league = FieldText(GetWords(lines[8], 3, MaxWords), NameWidth);
    read.team = FieldText(GetWords(lines[9], 3, MaxWords), NameWidth);
    if (Status ok = ReadDate(Word(lines[10], 2), fileName, 11, read.startDate); !ok) return ok;
    if (Status ok = ReadDate(Word(lines[11], 2), fileName, 12, read.endDate); !ok) return ok;
    out = std::move(read);
    return Status::success();
}

Status ReadGameScores(std::string_view text, const std::string& fileName, ImportedScores& out) {
    constexpr std::size_t HeaderLine = 5;
    constexpr int WordsBesideGames = 6;
    constexpr std::size_t FirstWeekLine = 7;
    const std::vector<std::string> lines = LinesOf(text);
    if (lines.size() < HeaderLine) return Refused(fileName, HeaderLine, "the file ends before this line.");
    const int words = WordCount(lines[HeaderLine - 1]);
    // A header of 9 words gives 3 games. The count is signed, so a header of fewer than 6 words
    // gives a negative number, which the check below refuses.
    const int games = words - WordsBesideGames;
    if (games < 1 || games > MaxGames)
        return Refused(fileName, HeaderLine,
                       "the column header gives " + std::to_string(games) + " games a week (its " +
                           std::to_string(words) + " words less 6); a league holds 1 to 9.");
    return ReadWeeks(lines, FirstWeekLine, games, fileName, out);
}

Status ReadRawScores(std::string_view text, const std::string& fileName, ImportedScores& out) {
    const std::vector<std::string> lines = LinesOf(text);
    const int words = lines.empty() ? 0 : WordCount(lines.front());
    const int games = words - 1;
    if (games < 1 || games > MaxGames)
        return Refused(fileName, 1,
                       "the first line has " + std::to_string(words) + (words == 1 ? " word" : " words") +
                           "; it needs a date and 1 to 9 scores.");
    return ReadWeeks(lines, 1, games, fileName, out);
}

Status ReadSeasonSummaryFile(const std::filesystem::path& file, SeasonSummary& out) {
    return ReadFile(file, out, ReadSeasonSummary);
}

Status ReadGameScoresFile(const std::filesystem::path& file, ImportedScores& out) {
    return ReadFile(file, out, ReadGameScores);
}

Status ReadRawScoresFile(const std::filesystem::path& file, ImportedScores& out) {
    return ReadFile(file, out, ReadRawScores);
}

Status CheckOldSeasonName(std::string_view stem) {
    const bool allowed = !TrimBlanks(stem).empty() && std::none_of(stem.begin(), stem.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || c == '.' || byte < 0x20 || byte == 0x7F;
    });
    return allowed ? Status::success() : Status::failure(OldSeasonNameRule);
}

Status CheckNewSeasonName(std::string_view typed, std::string& stored) {
    const std::string_view name = TrimBlanks(typed);
    if (name.empty()) return Status::failure("The new season name is empty; a league needs a description.");
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control)
        return Status::failure("The new season name holds a control character, such as a tab or a line break.");
    // Must precede the conversion, which needs each character to have a place in Windows-1252.
    // `bad` is already UTF-8 and goes into the message as it is.
    if (const std::string bad = FirstCharacterOutsideCp1252(name); !bad.empty())
        return Status::failure("The new season name holds \"" + bad + "\", which the datafile cannot store.");
    stored = Cp1252FromUtf8(name);
    // Measured after the conversion, so that an accented letter counts as one character and not as
    // its two UTF-8 bytes. `stored` is already set here, so a caller may use it only after
    // success.
    if (stored.size() > static_cast<std::size_t>(NewSeasonNameLength))
        return Status::failure("The new season name may have at most " + std::to_string(NewSeasonNameLength) +
                               " characters.");
    return Status::success();
}

std::optional<std::filesystem::path> FindImportFile(const std::filesystem::path& folder, const std::string& name) {
    // The working folder's files go by their names alone, as FileExists
    // takes them ("./import.txt" would start with a dot).
    const bool here = folder.empty();
    const std::filesystem::path exact = here ? std::filesystem::path(name) : folder / name;
    // An exact match wins over names differing in case, and saves reading the folder.
    if (IsImportCandidate(exact)) return exact;
    std::vector<std::filesystem::path> matches;
    std::error_code error;
    // A folder that cannot be opened gives no matches rather than an exception, and an error
    // midway ends the search with the matches found so far.
    for (std::filesystem::directory_iterator it(here ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path candidate = here ? it->path().filename() : it->path();
        if (SameIgnoringCase(candidate.filename().string(), name) && IsImportCandidate(candidate))
            matches.push_back(candidate);
    }
    if (matches.empty()) return std::nullopt;
    // Directory order is unspecified, so the smallest path is taken to make the choice repeatable.
    // The empty case must have returned above, as there would be nothing to dereference.
    return *std::min_element(matches.begin(), matches.end());
}

std::string WeekProgressText(int weekNumber, const ImportedWeek& week, int games) {
    std::string text = "Week# " + std::to_string(weekNumber) + " " + ShortDateText(week.date);
    // The second bound keeps the index inside the score array, whatever `games` is.
    for (int g = 1; g <= games && g <= MaxGames; ++g)
        text += " " + std::to_string(week.score[static_cast<std::size_t>(g)]);
    return text;
}

std::string ImportedAverageText(const ImportedScores& scores) {
    // The test keeps a zero count from being divided by.
    return scores.count > 0 ? FormatQuotientGeneral(scores.total, scores.count) : "0";
}

std::int16_t ImportedSeasonGoal(const ImportedScores& scores) {
    // Past this line both numbers are positive, so the division below rounds down and the
    // remainder is not negative.
    if (scores.total <= 0 || scores.count <= 0) return GoalWithoutScores;
    // (total + 10 x count) / count rounded half to even in whole numbers, so
    // that no float of the average rounds a near-half the wrong way.
    const std::int64_t numerator = scores.total + 10 * static_cast<std::int64_t>(scores.count);
    const std::int64_t whole = numerator / scores.count;
    const std::int64_t twiceRest = 2 * (numerator % scores.count);
    // A tie goes to the even neighbour. 361 pins over 2 games: 381 / 2 is 190 rest 1, a tie, and
    // 190 stays. 363 pins over 2 games: 383 / 2 is 191 rest 1, a tie, and 191 goes up to 192.
    const bool up = twiceRest > scores.count || (twiceRest == scores.count && whole % 2 != 0);
    return ToInt16(static_cast<double>(whole + (up ? 1 : 0)));
}

League ImportedLeague(std::string_view description, const SeasonSummary& summary, const ImportedScores& scores) {
    // Starting from a cleared league matters because ApplyRawScores leaves untouched the weeks and
    // games the import does not cover.
    League league = ClearedLeague();
    league.LeagueDescription = description;
    league.BowlerName = summary.bowler;
    league.HouseName = summary.house;
    league.LeagueName = summary.league;
    league.TeamName = summary.team;
    league.StartDate = summary.startDate;
    league.EndDate = summary.endDate;
    league.SeasonGoal = ImportedSeasonGoal(scores);
    ApplyRawScores(league, scores);
    return league;
}

void ApplyRawScores(League& league, const ImportedScores& scores) {
    // The clamps keep the game and week indexes in range and let the game count fit its one-byte
    // field, even for scores not built by ReadWeeks.
    const int games = std::clamp(scores.games, 0, MaxGames);
    const int weeks = std::min(static_cast<int>(scores.weeks.size()), WeekSlots);
    league.GamesPerWeek = static_cast<std::uint8_t>(games);
    for (int w = 1; w <= weeks; ++w) {
        // Weeks count from 1 in the league and from 0 in the vector, but games count from 1 in
        // both score arrays, so `g` needs no shift.
        const ImportedWeek& read = scores.weeks[static_cast<std::size_t>(w - 1)];
        WeekSlot& slot = league.week(w);
        slot.WeekDate = read.date;
        for (int g = 1; g <= games; ++g)
            slot.Score[static_cast<std::size_t>(g)] = read.score[static_cast<std::size_t>(g)];
    }
}

}  // namespace pv
