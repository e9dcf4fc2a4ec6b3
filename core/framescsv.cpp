/*
 * Turns the frames of a league into CSV text with one row per ball, reads such a file back, and
 * stores the games read. Reading goes from ReadFramesCsv, which finds the file beside the scores
 * file, to ParseFramesCsv, which checks each row against a League that must already hold its
 * weeks. StoreImportedFrames then replaces the rows kept under that league's identity. Writer and
 * reader share the column table, the week test and the ball rules of core/frames. A refused file
 * leaves the output list empty.
 */
#include "core/framescsv.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "core/atomicfile.h"
#include "core/csv.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/leaguecsv.h"
#include "core/numbers.h"
#include "core/store.h"
#include "core/words.h"

namespace pv {

namespace {

// The order must match the Column enumerators, because the enumerators index this table and the
// header row is written from it.
const char* const Columns[] = {"Week", "Date", "Game", "Frame", "Ball", "Down", "Standing", "Foul"};
enum Column { ColWeek, ColDate, ColGame, ColFrame, ColBall, ColDown, ColStanding, ColFoul, ColumnCount };

// Needed because an empty Standing cell already has a meaning: no pin is left standing.
constexpr std::string_view CountOnly = "?";
constexpr std::string_view FoulMark = "F";

// Used on both sides: games of other weeks are not written, and rows naming such weeks are
// refused.
bool IsWrittenWeek(const WeekSlot& slot) { return !slot.isEmpty() && IsShowableDate(slot.WeekDate); }

// The week slot a stored game is written under, or 0 when the scores file
// writes no week of its date.
int WrittenWeekOf(const League& league, const GameFrames& game) {
    const int w = WeekSlotDated(league, game.weekDate);
    return w > 0 && IsWrittenWeek(league.week(w)) ? w : 0;
}

// A whole number from `low` to `high` and nothing else; empty otherwise.
std::optional<int> WholeCell(std::string_view cell, int low, int high) {
    // A blank cell is refused here, whatever ParseNumber makes of empty text.
    if (TrimBlanks(cell).empty()) return std::nullopt;
    const std::optional<double> v = ParseNumber(cell);
    // The range is tested before the cast, so the conversion to int cannot overflow. A NaN fails
    // the comparison with its own floor.
    if (!v || *v != std::floor(*v) || *v < low || *v > high) return std::nullopt;
    return static_cast<int>(*v);
}

std::string Range(int low, int high) { return " from " + std::to_string(low) + " to " + std::to_string(high); }

// The Standing cell into `standing`: the pins, or empty for a count only.
// "" or why the cell was refused.
std::string StandingCell(std::string_view cell, std::optional<PinSet>& standing) {
    const std::string_view text = TrimBlanks(cell);
    // Cleared first, so that both "?" and a refusal leave no pin detail behind.
    standing.reset();
    if (text == CountOnly) return {};
    // Text with no words falls through the loop and stores this empty set, which differs from the
    // unset value for "?". The cell "7 10" gives bits 6 and 9, or 0x240.
    PinSet pins = NoPins;
    std::size_t at = 0;
    while (at < text.size()) {
        // Just the blank separates pins and a run of them counts as one; a tab between two pins
        // stays in the word and is refused.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        // WholeCell judges the value; the digit test that follows also refuses spellings with a
        // sign or a decimal point.
        const std::optional<int> pin = WholeCell(word, 1, 10);
        if (!pin || word.find_first_not_of("0123456789") != std::string_view::npos)
            return CsvQuotedCell(word) +
                   " is not a pin from 1 to 10 (the pins standing go blank-separated, \"?\" for a ball entered as a "
                   "count only)";
        if ((pins & PinBit(*pin)) != 0) return "pin " + std::to_string(*pin) + " is given twice";
        pins = static_cast<PinSet>(pins | PinBit(*pin));
        at = end;
    }
    standing = pins;
    return {};
}

// The column of a ball that the entry refuses to let follow `before`: the
// ball's place when it is out of turn, otherwise the cell that asks for
// what cannot be.
Column ColumnOfRefusal(const FrameBalls& before, const FrameBall& ball) {
    // Follows the order of the checks in Refusal in core/frames.cpp, so that the column named fits
    // the reason given; a change to one needs the other. The 0 to 10 range of the pins has no case
    // here, since the parser has already enforced it.
    const NextBall next = NextBallOf(before);
    // After the game is over, a row still in frame 10 has one ball too many, while a row of
    // another frame is wrong in its frame.
    if (next.gameOver) return ball.frame == 10 ? ColBall : ColFrame;
    if (ball.frame != next.frame) return ColFrame;
    if (ball.ball != next.ball) return ColBall;
    if (ball.foul && ball.down != 0) return ColFoul;
    if (ball.down > next.pinsStanding) return ColDown;
    return ColStanding;
}

}  // namespace

std::filesystem::path FramesFileFor(const std::filesystem::path& scoresFile) {
    std::string name = scoresFile.filename().string();
    const std::string_view extension = ScoresCsvExtension;
    // The length is compared first because the unsigned subtraction would wrap for a shorter name.
    // A name with a different extension keeps it and has the frames ending added after it.
    if (name.size() >= extension.size() && SameCsvName(name.substr(name.size() - extension.size()), extension))
        name.resize(name.size() - extension.size());
    return scoresFile.parent_path() / (name + FramesCsvEnding);
}

namespace {

bool IsWritten(const League& league, const GameFrames& game) {
    // An unfinished game passes, as does one whose total differs from the league's score; neither
    // is asked about here. A game without balls is left out, as it would have no rows.
    return WrittenWeekOf(league, game) > 0 && game.game >= 1 && game.game <= MaxGames && !game.balls.empty() &&
           RefusalOfBalls(game.balls).empty();
}

}  // namespace

int FramesCsvGames(const League& league, const std::vector<GameFrames>& frames) {
    // Counts by the same test as FramesCsvOf, so the number matches the games in the text.
    return static_cast<int>(
        std::count_if(frames.begin(), frames.end(), [&](const GameFrames& game) { return IsWritten(league, game); }));
}

std::string FramesCsvOf(const League& league, const std::vector<GameFrames>& frames) {
    // Points into frames, which spares copying the balls; the pointers live no longer than this
    // call.
    std::vector<const GameFrames*> written;
    for (const GameFrames& game : frames)
        if (IsWritten(league, game)) written.push_back(&game);
    // The stable sort keeps games with the same date and number in the order they were given.
    std::stable_sort(written.begin(), written.end(), [](const GameFrames* a, const GameFrames* b) {
        return std::pair(a->weekDate, a->game) < std::pair(b->weekDate, b->game);
    });
    std::vector<CsvRow> rows = {CsvRow(std::begin(Columns), std::end(Columns))};
    for (const GameFrames* game : written) {
        const std::string week = std::to_string(WrittenWeekOf(league, *game));
        const std::string date = CsvDateText(game->weekDate);
        for (const FrameBall& ball : game->balls)
            rows.push_back({week, date, std::to_string(game->game), std::to_string(ball.frame),
                            std::to_string(ball.ball), std::to_string(ball.down),
                            ball.standing ? PinsText(*ball.standing) : std::string(CountOnly),
                            ball.foul ? std::string(FoulMark) : std::string()});
    }
    return CsvText(rows);
}

Status ParseFramesCsv(std::string_view text, const std::string& fileName, const League& league,
                      std::vector<GameFrames>& out) {
    // Games are gathered in a local list and moved to out at the very end, so each early return
    // leaves out empty.
    out.clear();
    std::vector<CsvRow> rows;
    CsvProblem parsed;
    if (!ParseCsv(text, rows, parsed)) return CsvRefusal(fileName, parsed.row, {}, parsed.problem);
    if (rows.empty()) return CsvRefusal(fileName, 0, {}, "the file is empty");

    const CsvRow& header = rows.front();
    // Maps each Column to its position in the file, so the columns may come in any order. A header
    // starting "Game,Week" sets ColGame to 0 and ColWeek to 1; -1 means not yet seen.
    std::array<int, ColumnCount> column;
    column.fill(-1);
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string name(TrimBlanks(header[c]));
        int k = 0;
        while (k < ColumnCount && !SameCsvName(name, Columns[k])) ++k;
        // Together with the checks for repeated and absent names, this leaves exactly the eight
        // known columns, each once.
        if (k == ColumnCount) return CsvRefusal(fileName, 1, name, "this is not a column of the frames");
        if (column[static_cast<std::size_t>(k)] >= 0) return CsvRefusal(fileName, 1, name, "the column is named twice");
        column[static_cast<std::size_t>(k)] = static_cast<int>(c);
    }
    for (int k = 0; k < ColumnCount; ++k)
        if (column[static_cast<std::size_t>(k)] < 0)
            return CsvRefusal(fileName, 1, {}, "the column \"" + std::string(Columns[k]) + "\" is missing");

    // The games in the order their first rows come, found by date and game.
    std::vector<GameFrames> games;
    // Holds indexes instead of pointers, because games may move in memory as it grows. Rows of
    // different games may be mixed, as long as the balls of each one come in order.
    std::map<std::pair<double, int>, std::size_t> gameOf;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Rows are numbered from 1 with the header as row 1, so rows[1] is reported as row 2.
        const int row = static_cast<int>(r) + 1;
        const CsvRow& cells = rows[r];
        // Skipped before the field count is compared, so an empty line does not fail for having
        // too few fields.
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& f) { return f.empty(); })) continue;
        if (cells.size() != header.size())
            return CsvRefusal(fileName, row, {},
                              "the row has " + std::to_string(cells.size()) + " fields where the header has " +
                                  std::to_string(header.size()));
        const auto cell = [&](Column k) -> const std::string& {
            // In range because the row was found to have as many fields as the header.
            return cells[static_cast<std::size_t>(column[static_cast<std::size_t>(k)])];
        };
        const auto refuse = [&](Column k, const std::string& problem) {
            return CsvRefusal(
                fileName, row,
                std::string(TrimBlanks(header[static_cast<std::size_t>(column[static_cast<std::size_t>(k)])])),
                problem);
        };
        // Writes to value on success alone; otherwise it returns the refusal, which names the
        // column as the file spells it.
        const auto number = [&](Column k, int low, int high, const char* what, int& value) {
            const std::optional<int> v = WholeCell(cell(k), low, high);
            if (v) value = *v;
            return v ? Status::success() : refuse(k, CsvQuotedCell(cell(k)) + " is not " + what + Range(low, high));
        };

        int week = 0;
        if (Status s = number(ColWeek, 1, WeekSlots, "a week number", week); !s) return s;
        const WeekSlot& slot = league.week(week);
        if (!IsWrittenWeek(slot)) return refuse(ColWeek, "week " + std::to_string(week) + " is not in the scores file");
        const std::optional<double> date = CsvDateValue(cell(ColDate));
        if (!date) return refuse(ColDate, CsvDateProblem(cell(ColDate)));
        // Week and date must both fit the league, so a row cannot slip into a week that has since
        // been given another date.
        if (*date != slot.WeekDate)
            return refuse(ColDate, CsvQuotedCell(cell(ColDate)) + " is not the date of week " + std::to_string(week) +
                                       " (" + CsvDateText(slot.WeekDate) + ")");
        int game = 0;
        // The limit is the highest game number a file may hold, not the number of games this
        // league plays.
        if (Status s = number(ColGame, 1, MaxGames, "a game", game); !s) return s;
        FrameBall ball;
        if (Status s = number(ColFrame, 1, 10, "a frame", ball.frame); !s) return s;
        if (Status s = number(ColBall, 1, 3, "a ball", ball.ball); !s) return s;
        if (Status s = number(ColDown, 0, 10, "a number of pins", ball.down); !s) return s;
        if (const std::string problem = StandingCell(cell(ColStanding), ball.standing); !problem.empty())
            return refuse(ColStanding, problem);
        const std::string_view foul = TrimBlanks(cell(ColFoul));
        if (!foul.empty() && !SameCsvName(foul, FoulMark))
            return refuse(ColFoul, CsvQuotedCell(cell(ColFoul)) + " is not \"F\" (a foul) or empty");
        ball.foul = !foul.empty();

        // The index offered is that of the element about to be added. For a date and game already
        // known, try_emplace inserts nothing and returns the earlier index.
        const auto [found, added] = gameOf.try_emplace({*date, game}, games.size());
        if (added) {
            games.emplace_back();
            games.back().weekDate = *date;
            games.back().game = game;
        }
        FrameBalls& balls = games[found->second].balls;
        // Judged against the balls of its own game so far. A game whose first row is frame 1 ball
        // 2 is refused, with the Ball column named, because ball 1 comes next.
        if (std::string why = RefusalOfBall(balls, ball); !why.empty()) {
            // The entry's reason is a sentence of its own; the refusal ends it.
            if (why.back() == '.') why.pop_back();
            return refuse(ColumnOfRefusal(balls, ball), why);
        }
        balls.push_back(ball);
    }

    for (GameFrames& game : games) {
        // The total comes from the balls and is not compared with the league's score here; for an
        // unfinished game it is the score so far.
        game.total = ScoreOf(game.balls).total;
        out.push_back(std::move(game));
    }
    // A plain sort is enough, since gameOf lets each date and game number occur once.
    std::sort(out.begin(), out.end(), [](const GameFrames& a, const GameFrames& b) {
        return std::pair(a.weekDate, a.game) < std::pair(b.weekDate, b.game);
    });
    return Status::success();
}

Status ReadFramesCsv(const std::filesystem::path& scoresFile, const League& league, std::vector<GameFrames>& out) {
    out.clear();
    const std::filesystem::path file = FramesFileFor(scoresFile);
    const std::string name = file.filename().string();
    std::error_code error;
    // The overload with an error code does not throw; a failed lookup comes back as type none with
    // the reason in error.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    switch (status.type()) {
    case std::filesystem::file_type::not_found:
        // A missing frames file is no error: the scores were saved without frames, and out stays
        // empty.
        return Status::success();
    case std::filesystem::file_type::regular:
        break;
    case std::filesystem::file_type::directory:
        return Status::failure("The frames file \"" + name + "\" is a folder, not a file.");
    case std::filesystem::file_type::none:
        return Status::failure("The frames file \"" + name + "\" cannot be looked at: " + error.message() + ".");
    default:
        return Status::failure("The frames file \"" + name +
                               "\" is not an ordinary file (a pipe, a device or a socket).");
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before the file is read, to refuse a huge one with a clear message. If the size
    // cannot be had, the decision falls to ReadWholeFile, which is given the same limit.
    if (!error && size > MaxLeagueCsvFileSize)
        return Status::failure("\"" + name + "\" is larger than " +
                               std::to_string(MaxLeagueCsvFileSize / (1024 * 1024)) +
                               " MB, far more than the files of a league.");
    std::string text;
    if (Status read = ReadWholeFile(file, text, MaxLeagueCsvFileSize); !read) return read;
    return ParseFramesCsv(text, name, league, out);
}

// Requires the league to be in the datafile already, since its identity is looked up there. With
// no frames to store, a lacking identity, a wrong number of holders or a database that does not
// open counts as success, but a failure to read the identities is still returned.
Status StoreImportedFrames(const League& league, const std::vector<GameFrames>& frames) {
    const std::string id = LeagueIdentityOf(league);
    if (id.empty())
        return frames.empty() ? Status::success()
                              : Status::failure("The league has no identity to store its frames under.");
    // The rows under the identity are replaced only when they are no other
    // league's: the datafile must hold it once, in this league.
    std::vector<std::string> identities;
    if (Status read = LeagueIdentities(identities); !read) return read;
    const auto holders = std::count(identities.begin(), identities.end(), id);
    // With exactly one holder an empty list does not stop here: it goes on to ReplaceLeagueFrames,
    // so that a league imported without frames replaces what was stored.
    if (holders != 1 && frames.empty()) return Status::success();
    if (holders != 1)
        return Status::failure("The frames were not stored: " +
                               (holders == 0
                                    ? std::string("no league of the datafile holds the identity ")
                                    : std::to_string(holders) + " leagues of the datafile hold the identity ") +
                               id + ".");
    Status opened;
    ExtraDatabase* database = TheExtraDatabase(&opened);
    // The reason the database did not open is in opened; it matters just when there are frames
    // that would be lost.
    if (database == nullptr) return frames.empty() ? Status::success() : opened;
    // One transaction: the league's frames are all the file's or none.
    return database->ReplaceLeagueFrames(id, frames);
}

}  // namespace pv
