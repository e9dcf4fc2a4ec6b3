#pragma once

// The career figures: every league of the datafile in one table, the
// career's highs and milestone counts, and each league's average for the
// graph. The career window, its printed page and pinvale-dump show these
// texts and compute nothing of their own. Texts are UTF-8.
//
// Leagues are taken one at a time (CareerTally::add), so that a caller can
// stream the datafile with VisitLeagues; the tally keeps a few figures per
// league, never the league itself.
//
// Order: by start date, a tie by record number; a league without a start
// date (EmptyDate, or a damaged date that is no day) comes last.
//
// A league's row shows the games and average of its own summary panel,
// mid-season adjustments included (its games cell then carries
// AdjustedMark); the totals row is the sum of the rows (games, pins, weeks)
// and the highest of their highs. Adjustments carry no dates, highs or
// series, so the career highs and the milestone counts take the recorded
// games only. The totals row's High Series is the highest of the rows' only
// while every league with a series bowls the same games a week; a career
// that mixes groups leaves it empty and says so in a note (the highs list
// the high series of each group).
//
// Ties: a high goes to the later week, as the league's own highs do; across
// leagues to the one later in career order.
//
// Frames: a league whose games were entered frame by frame (the extra
// database, core/extradb.h) adds strike %, spare % and open frames per game
// to its row, from the frames that agree with its scores; the totals row
// takes the leagues' frame counts summed. The table has these columns only
// while some league has such frames (hasFrames); the rows of leagues
// without them leave the cells empty.
//
// Damaged records: game columns beyond nine are never read (League::games),
// a score below 0 is no game (IsBowled), and the milestone counts take only
// scores a score box may hold (IsScoreInRange), and so do the career highs:
// a stray 30000 is no 300 game and no career high (a week holding one is no
// series candidate either). The rows follow the statistics of the league
// itself, as its summary panel shows them, so on such a record the totals
// row's highest game can stand above the career's high game.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/framefigures.h"
#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

class ExtraDatabase;

// The table's column headings, left to right.
inline constexpr std::array<const char*, 7> CareerColumns{"Season",    "League",      "Games", "Average",
                                                          "High Game", "High Series", "Weeks"};

// The headings of the frame columns, right of CareerColumns, while any
// league has frames.
inline constexpr std::array<const char*, 3> CareerFrameColumns{"Strike %", "Spare %", "Opens/Game"};

struct CareerRow {
    std::string season;       // the league's season folder (FolderNameOf)
    std::string league;       // its description
    std::string games;        // games as the summary panel counts them; AdjustedMark after it
    std::string average;      // "##0.00", pins over games rounded once; "0.00" without games
    std::string highGame;     // plain digits
    std::string highSeries;   // plain digits
    std::string weeks;        // weeks bowled
    CareerFrameCells frames;  // empty texts without frames

    std::array<const std::string*, 7> cells() const {
        return {&season, &league, &games, &average, &highGame, &highSeries, &weeks};
    }
    // The cells under CareerFrameColumns.
    std::array<const std::string*, 3> frameCells() const {
        return {&frames.strikePercent, &frames.sparePercent, &frames.opensPerGame};
    }
};

// Follows the games of a row whose games and average include adjustments.
inline constexpr const char* AdjustedMark = "*";

// One career high: the value and where it was bowled. Without a score (no
// game bowled, or only zeros) the value is "0", the league "" and the date
// "No Score", as the summary panel shows such a high.
struct CareerHigh {
    std::string caption;  // "High Game:", "High 3-Game Series:"
    std::string value;
    std::string league;  // the league's description
    std::string date;    // the week's date, "mm/dd/yy"
};

struct CareerCount {
    std::string caption;  // "Games of 200 or more:"
    std::string value;    // plain digits
};

// The most leagues the graph shows: the chart routine's table of points
// holds 99, one per point.
inline constexpr std::size_t CareerGraphPoints = 99;

// The value the automatic scale is taken from when no league has a game.
inline constexpr std::int16_t CareerGraphEmptyScale = 150;

struct CareerFigures {
    std::vector<CareerRow> rows;  // one per league, in career order
    CareerRow totals;             // season "", league "Career Totals"
    // Some league has frames that agree with its scores: the table shows
    // CareerFrameColumns.
    bool hasFrames = false;
    // Lines under the table that explain its marks and empty cells.
    std::vector<std::string> notes;
    // The high game, then one high series per games-per-week group that has
    // a series candidate, fewest games first; then, where leagues have
    // handicap, one high handicap series per group of those leagues
    // ("High 3-Game Handicap Series:").
    std::vector<CareerHigh> highs;
    // 200 and 250 or more, 300 games; 600 and 700 series and triplicates of
    // three-game leagues.
    std::vector<CareerCount> counts;
    // The bowler of the latest league that names one, for the page header.
    std::string bowlerName;

    // The graph: the average of each league with games, rounded to a whole
    // number (halves to even), in career order. Leagues without games are
    // left out of the line, which joins the leagues on either side; past
    // CareerGraphPoints leagues only the latest are drawn. An average is
    // drawn within 0..300, where every true one lies: a damaged score must
    // not stretch the scale past what the chart's 16-bit bounds hold.
    std::vector<std::int16_t> graphPoints;
    std::int16_t graphAverage = 0;  // the career average, rounded: the reference line
    // The scale's step (roundTo and grid step): 10, or 25 or 50 when the
    // points spread over more than 100 or 250 pins, so the scale's labels
    // keep apart.
    std::int16_t graphStep = 10;
    std::string graphTitle;  // "Average by League"
    std::string graphAxis;   // under the plot: what the point numbers count
    std::string graphKey;    // beside the reference line's key
};

// What the tally keeps of one league.
struct CareerLeagueFacts {
    int record = 0;
    bool dated = false;  // the start date is a day; undated leagues come last
    double startDate = 0.0;
    std::string season;
    std::string league;
    std::string bowler;
    int gamesPerWeek = 0;    // League::games()
    std::int64_t games = 0;  // adjustments included, as the summary panel counts them
    std::int64_t pins = 0;
    bool adjusted = false;  // the league has mid-season adjustments
    int weeks = 0;
    int highGame = 0;  // as the statistics give them
    int highSeries = 0;
    bool hasSeries = false;  // a week with a bowled game
    // For the career highs, which take scores in the score range only: the
    // league's best game and series (-1 when none) and the last week (in
    // week order) each was bowled, as the league's own ties go to the later.
    int bestGame = -1;
    int bestSeries = -1;
    double bestGameDate = 0.0;
    double bestSeriesDate = 0.0;
    // A handicap league's high handicap series (HandicapFiguresOf), -1 for
    // a league without handicap or without a series.
    int bestHandicapSeries = -1;
    double bestHandicapSeriesDate = 0.0;
    FrameCounts frames;  // of the games whose frames agree with the datafile
};

// Gathers the career one league at a time.
class CareerTally {
public:
    // `recordNumber` (from 1) orders leagues that start on the same day;
    // `frames` are the counts of the league's agreeing frames
    // (LeagueFrameCounts), none by default; `handicap` is its handicap
    // settings.
    void add(int recordNumber, const League& league, const FrameCounts& frames = {},
             const HandicapSettings& handicap = {});
    CareerFigures figures() const;

private:
    std::vector<CareerLeagueFacts> m_leagues;
    std::int64_t m_games200 = 0;
    std::int64_t m_games250 = 0;
    std::int64_t m_games300 = 0;
    std::int64_t m_series600 = 0;
    std::int64_t m_series700 = 0;
    std::int64_t m_triplicates = 0;
};

// The figures of `leagues`, league n at index n - 1, with the frame counts
// of league n at index n - 1 of `frames` (none where it holds fewer).
CareerFigures CareerFiguresOf(const std::vector<League>& leagues, const std::vector<FrameCounts>& frames = {});

// The counts of the frames of `league` in `db` that agree with its scores:
// none, without reading the database, for a league without an identity.
Status LeagueFrameCounts(ExtraDatabase& db, const League& league, FrameCounts& out);

// The figures of the store's datafile, read with VisitLeagues, each
// league's frames and handicap settings from the program's extra database
// (TheExtraDatabase),
// which is opened only when a league has an identity. On failure (the
// datafile or the database) `out` is left as it was.
Status ReadCareerFigures(CareerFigures& out);

}  // namespace pv
