/*
 * Reduces each league to a small record of facts, then builds the career's table rows, totals,
 * highs, milestone counts and graph from those records. The tally's add() is called once per
 * league and both stores the facts and raises the career-wide milestone counters; figures() then
 * sorts pointers to the facts and walks them once in career order. That order matters beyond the
 * table, since ties between leagues, the bowler's name and the graph points all follow it. Two
 * entry points feed the tally: one from leagues already in memory, the other by visiting the
 * datafile and looking up frames and handicap in the extra database.
 */
#include "core/careerfigures.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/cp1252.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/statistics.h"
#include "core/store.h"

namespace pv {

namespace {

const char* const NoScore = "No Score";
const char* const AdjustedNote =
    "* Games and average include the league's mid-season adjustments; the highs and counts take dated games only.";
const char* const MixedSeriesNote =
    "The totals row shows no High Series: the leagues bowl different numbers of games a week (see Career Highs).";

// Leagues in career order: dated ones by start date, then the undated, a
// tie by record number.
bool EarlierInCareer(const CareerLeagueFacts* a, const CareerLeagueFacts* b) {
    // When just one of the two is dated, that one sorts first, so a start date is compared only
    // when both are real days.
    if (a->dated != b->dated) return a->dated;
    if (a->dated && a->startDate != b->startDate) return a->startDate < b->startDate;
    return a->record < b->record;
}

// The best score seen so far; an equal one replaces it, so a tie goes to the
// latest league and week offered, as a league's own highs go to the later week.
struct Best {
    // Starts below any real score, so a first offer of 0 is still taken.
    int value = -1;
    const CareerLeagueFacts* league = nullptr;
    double date = 0.0;

    // Keeps a pointer to the league's facts, not a copy, so the facts must stay in place until
    // high() has been called.
    void offer(int candidate, const CareerLeagueFacts& from, double when) {
        if (candidate < value) return;
        value = candidate;
        league = &from;
        date = when;
    }

    // The early return covers both a career of zeros and one with no offer at all, where the
    // league pointer is still null and must not be read.
    CareerHigh high(std::string caption) const {
        if (value <= 0) return {std::move(caption), "0", "", NoScore};
        return {std::move(caption), std::to_string(value), league->league, FormatDate(date, DateFormat::MmDdYy)};
    }
};

std::string Count(std::int64_t n) { return std::to_string(n); }

// An average as the graph draws it: whole, within the score range.
std::int16_t GraphValue(std::int64_t pins, std::int64_t games) {
    // The caller must make sure that games is above 0; both calls in figures() test it first.
    const std::int16_t v = ToInt16(static_cast<double>(pins) / static_cast<double>(games));
    return std::clamp<std::int16_t>(v, 0, HighestScore);
}

}  // namespace

void CareerTally::add(int recordNumber, const League& lg, const FrameCounts& frames, const HandicapSettings& handicap) {
    const LeagueSummary sum = Summarize(lg);
    CareerLeagueFacts f;
    f.frames = frames;
    f.record = recordNumber;
    f.dated = lg.StartDate != EmptyDate && IsShowableDate(lg.StartDate);
    f.startDate = lg.StartDate;
    f.season = Utf8FromCp1252(FolderNameOf(lg));
    f.league = lg.LeagueDescription.utf8();
    f.bowler = lg.BowlerName.utf8();
    f.gamesPerWeek = lg.games();
    f.weeks = sum.weeksBowled;
    // The summary panel's figures, so that the row reads as the league does.
    f.games = sum.gamesBowled;
    f.pins = sum.totalPins;
    f.adjusted = lg.AdjGames != 0 || lg.AdjPins != 0;
    f.highGame = sum.highGame.value;
    f.highSeries = sum.highSeries.value;

    // The series milestones and triplicates belong to three-game leagues, as
    // the trophy case's do.
    const bool threeGames = lg.GamesPerWeek == 3;
    for (int w = 1; w <= f.weeks; ++w) {
        const WeekSlot& slot = lg.week(w);
        bool bowled = false;
        // One score outside the range spoils the week's series but not its other games: with 210,
        // 30000 and 190 the week still offers 210 as its high game and adds one game of 200 or
        // more, yet gives no series.
        bool inRange = true;
        int weekHigh = -1;
        for (int g = 1; g <= f.gamesPerWeek; ++g) {
            const int s = slot.Score[static_cast<std::size_t>(g)];
            if (!IsBowled(s)) continue;
            // Set before the range check, so a league whose only scores are damaged still counts
            // when figures() decides whether the high series can be compared.
            f.hasSeries = true;
            if (!IsScoreInRange(s)) {
                inRange = false;
                continue;
            }
            bowled = true;
            weekHigh = std::max(weekHigh, s);
            // The thresholds overlap: a 255 counts in the first two tallies, a 300 in all three.
            if (s >= 200) ++m_games200;
            if (s >= 250) ++m_games250;
            if (s == HighestScore) ++m_games300;
        }
        // Without this a week with no usable game would reach the test below with -1, equal the
        // starting bestGame and record its date.
        if (!bowled) continue;
        // An equal score replaces the best, so the later week takes a tie.
        if (weekHigh >= f.bestGame) {
            f.bestGame = weekHigh;
            f.bestGameDate = slot.WeekDate;
        }
        if (!inRange) continue;
        const int series = WeekSeries(lg, w);
        if (series >= f.bestSeries) {
            f.bestSeries = series;
            f.bestSeriesDate = slot.WeekDate;
        }
        if (!threeGames) continue;
        if (series >= 600) ++m_series600;
        if (series >= 700) ++m_series700;
        if (IsTriplicate(slot.Score[1], slot.Score[2], slot.Score[3])) ++m_triplicates;
    }
    if (handicap.on) {
        const HandicapHigh high = HandicapFiguresOf(lg, handicap).highSeries;
        // Otherwise the value stays -1, which figures() reads as no candidate.
        if (high.taken) {
            f.bestHandicapSeries = high.value;
            f.bestHandicapSeriesDate = high.date;
        }
    }
    m_leagues.push_back(std::move(f));
}

CareerFigures CareerTally::figures() const {
    std::vector<const CareerLeagueFacts*> order;
    order.reserve(m_leagues.size());
    for (const CareerLeagueFacts& f : m_leagues) order.push_back(&f);
    // Only the pointers are sorted, so the tally itself is unchanged and more leagues can be added
    // afterwards.
    std::stable_sort(order.begin(), order.end(), EarlierInCareer);

    CareerFigures out;
    std::int64_t games = 0;
    std::int64_t pins = 0;
    std::int64_t weeks = 0;
    int highGame = 0;
    int highSeries = 0;
    bool adjusted = false;
    std::set<int> seriesGroups;  // games per week of the leagues with a series
    Best careerGame;
    std::map<int, Best> careerSeries;  // by games per week
    std::map<int, Best> careerHandicapSeries;
    FrameCounts frames;
    for (const CareerLeagueFacts* f : order) {
        out.rows.push_back({f->season,
                            f->league,
                            Count(f->games) + (f->adjusted ? AdjustedMark : ""),
                            FormatQuotient(f->pins, f->games, "##0.00"),
                            std::to_string(f->highGame),
                            std::to_string(f->highSeries),
                            std::to_string(f->weeks),
                            {}});
        if (f->frames.games > 0) {
            out.rows.back().frames = CareerFrameCellsOf(f->frames);
            frames.add(f->frames);
            out.hasFrames = true;
        }
        adjusted = adjusted || f->adjusted;
        if (f->hasSeries) seriesGroups.insert(f->gamesPerWeek);
        games += f->games;
        pins += f->pins;
        weeks += f->weeks;
        highGame = std::max(highGame, f->highGame);
        highSeries = std::max(highSeries, f->highSeries);
        if (f->bestGame >= 0) careerGame.offer(f->bestGame, *f, f->bestGameDate);
        // The guard also keeps the map from gaining an entry for a group without a candidate,
        // which would show up as an empty line among the highs.
        if (f->bestSeries >= 0) careerSeries[f->gamesPerWeek].offer(f->bestSeries, *f, f->bestSeriesDate);
        if (f->bestHandicapSeries >= 0)
            careerHandicapSeries[f->gamesPerWeek].offer(f->bestHandicapSeries, *f, f->bestHandicapSeriesDate);
        // Overwritten as the walk goes on, so the last league with a name wins.
        if (!f->bowler.empty()) out.bowlerName = f->bowler;
        if (f->games > 0) out.graphPoints.push_back(GraphValue(f->pins, f->games));
    }
    // The average is total pins over total games, not the mean of the rows' averages: 100 games at
    // 150 and 50 games at 180 give 24000 / 150 = 160.00, not 165.00.
    out.totals = {"",
                  "Career Totals",
                  Count(games),
                  FormatQuotient(pins, games, "##0.00"),
                  std::to_string(highGame),
                  // Series of different lengths do not compare.
                  seriesGroups.size() > 1 ? std::string() : std::to_string(highSeries),
                  Count(weeks),
                  {}};
    if (out.hasFrames) out.totals.frames = CareerFrameCellsOf(frames);
    if (adjusted) out.notes.push_back(AdjustedNote);
    if (seriesGroups.size() > 1) out.notes.push_back(MixedSeriesNote);

    out.highs.push_back(careerGame.high("High Game:"));
    for (const auto& [perWeek, best] : careerSeries)
        out.highs.push_back(best.high("High " + std::to_string(perWeek) + "-Game Series:"));
    for (const auto& [perWeek, best] : careerHandicapSeries)
        out.highs.push_back(best.high("High " + std::to_string(perWeek) + "-Game Handicap Series:"));

    out.counts = {
        {"Games of 200 or more:", Count(m_games200)},
        {"Games of 250 or more:", Count(m_games250)},
        {"300 Games:", Count(m_games300)},
        {"3-Game Series of 600 or more:", Count(m_series600)},
        {"3-Game Series of 700 or more:", Count(m_series700)},
        {"Triplicates:", Count(m_triplicates)},
    };

    out.graphTitle = "Average by League";
    if (out.graphPoints.size() > CareerGraphPoints) {
        // Drops points from the front, where the earliest leagues are: of 120 points the first 21
        // go and 99 stay.
        out.graphPoints.erase(out.graphPoints.begin(),
                              out.graphPoints.end() - static_cast<std::ptrdiff_t>(CareerGraphPoints));
        out.graphAxis = "The latest " + std::to_string(CareerGraphPoints) + " leagues with games, by start date";
    } else {
        out.graphAxis = "Leagues with games, by start date";
    }
    // Taken over the whole career, including leagues whose points were dropped above.
    out.graphAverage = games > 0 ? GraphValue(pins, games) : 0;
    // An empty range has no smallest or largest element to read, so the step then keeps its
    // default.
    if (!out.graphPoints.empty()) {
        const auto [low, high] = std::minmax_element(out.graphPoints.begin(), out.graphPoints.end());
        // Points from 120 to 230 spread over 110 and get a step of 25; a spread of exactly 100
        // still gets 10.
        const int spread = *high - *low;
        out.graphStep = spread <= 100 ? 10 : spread <= 250 ? 25 : 50;
    }
    out.graphKey = "Career Average";
    return out;
}

CareerFigures CareerFiguresOf(const std::vector<League>& leagues, const std::vector<FrameCounts>& frames) {
    CareerTally tally;
    for (std::size_t i = 0; i < leagues.size(); ++i)
        tally.add(static_cast<int>(i) + 1, leagues[i], i < frames.size() ? frames[i] : FrameCounts{});
    return tally.figures();
}

Status LeagueFrameCounts(ExtraDatabase& db, const League& league, FrameCounts& out) {
    // Cleared first, so neither an early return nor a failed read leaves the caller with another
    // league's counts.
    out = {};
    const std::string id = LeagueIdentityOf(league);
    if (id.empty()) return Status::success();
    std::vector<GameFrames> stored;
    if (const Status read = db.FramesOf(id, stored); !read) return read;
    out = AgreeingFrameCounts(league, stored);
    return Status::success();
}

Status ReadCareerFigures(CareerFigures& out) {
    CareerTally tally;
    // The database is opened at the first league with an identity, and each
    // such league's frames and handicap settings are read once; a datafile without frames never
    // touches it.
    ExtraDatabase* db = nullptr;
    // Holds the first database failure. Once it is set, the later leagues skip the database, so a
    // failed opening is not tried again for each of them.
    Status frames;
    const Status read = VisitLeagues([&](int n, const League& league) {
        FrameCounts counts;
        HandicapSettings handicap;
        if (frames && !LeagueIdentityOf(league).empty()) {
            if (db == nullptr) db = TheExtraDatabase(&frames);
            if (db != nullptr) {
                frames = LeagueFrameCounts(*db, league, counts);
                if (frames) frames = StoredHandicapOf(*db, league, handicap);
            } else if (frames) {
                frames =
                    Status::failure(std::string("The frames database ") + ExtraDatabaseName + " could not be opened.");
            }
        }
        tally.add(n, league, counts, handicap);
    });
    // A datafile failure is reported ahead of a database one, and in both cases the partly filled
    // tally is thrown away.
    if (!read) return read;
    if (!frames) return frames;
    out = tally.figures();
    return Status::success();
}

}  // namespace pv
