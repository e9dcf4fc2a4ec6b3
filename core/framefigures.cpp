/*
 * Turns the recorded balls of bowling games into the counts, percentages, leave lists and
 * breakdowns shown for a league. Tally walks one game and adds to a FrameCounts. FrameFiguresOf
 * runs it over a set of games, then derives the text lines and the leave list from the finished
 * totals. FrameStatisticsOf first drops the games whose frames do not agree with the league, then
 * applies FrameFiguresOf to the whole and again to the groups of each breakdown. Ratios are worked
 * out last, from summed counts, so totals can be merged without averaging averages.
 */
#include "core/framefigures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "core/cp1252.h"
#include "core/formatting.h"
#include "core/statistics.h"

namespace pv {
namespace {

const char* const FigurePattern = "##0.00";

// How often one exact set of pins was left after the first ball at a fresh rack, and how often the
// next ball cleared it. Only leaves that got that next ball are entered.
struct LeaveTally {
    int left = 0;
    int made = 0;
};
using LeaveTallies = std::map<PinSet, LeaveTally>;

// The pins a ball really scores: none on a foul, otherwise the recorded number held between 0 and
// the pins standing, so 8 down with 3 standing counts 3. The inner max keeps the upper bound from
// falling below 0, which std::clamp does not allow.
int Counted(const FrameBall& ball, int pinsStanding) {
    return ball.foul ? 0 : std::clamp(ball.down, 0, std::max(pinsStanding, 0));
}

// Counts one game into `c`, and its leaves into `leaves` when given.
void Tally(const FrameBalls& balls, FrameCounts& c, LeaveTallies* leaves) {
    // states[i] is the situation before ball i is thrown: its frame, its number in the frame, and
    // the pins it faces.
    const std::vector<NextBall> states = BallStatesOf(balls);
    ++c.games;
    // Indexed directly by frame number 1 to 10; element 0 stays unused.
    std::array<bool, 11> thrown{};
    std::array<bool, 11> marked{};  // a strike or spare in the frame
    int strikesInARow = 0;          // strikes just before this ball
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const NextBall& at = states[i];
        // Balls recorded after the game has ended add nothing.
        if (at.gameOver) break;
        const FrameBall& ball = balls[i];
        const auto frame = static_cast<std::size_t>(at.frame);
        const int down = Counted(ball, at.pinsStanding);
        const int left = at.pinsStanding - down;
        thrown[frame] = true;
        if (ball.foul) ++c.fouls;
        // Balls after the tenth's first count as fill balls once a strike or
        // spare in the tenth earned them.
        if (at.frame == 10 && at.ball > 1 && marked[frame]) {
            // marked is updated at the end of the loop body, so the ball that makes the spare is
            // not itself a fill ball. A tenth of 7, 3, 8 adds one fill ball and 8 pins; strike, 7,
            // 2 adds two and 9.
            ++c.fillBalls;
            c.fillBallPins += down;
        }
        bool strike = false;
        if (at.freshRack) {
            // Counts balls thrown at a full rack, not frames: a tenth frame with three strikes
            // adds three. It is the divisor for both the strike percentage and the first ball
            // average.
            ++c.rackBalls;
            c.firstBallPins += down;
            strike = left == 0;
            if (strike) {
                ++c.strikes;
                // Runs overlap: three strikes in a row give two doubles and one turkey, and twelve
                // give eleven and ten.
                if (strikesInARow >= 1) ++c.doubles;
                if (strikesInARow >= 2) ++c.turkeys;
            } else if (i + 1 < balls.size() && !states[i + 1].gameOver && !states[i + 1].freshRack) {
                // A leave is a spare chance only when a next ball was thrown at the same rack. A
                // game that stops on the leave, or a last fill ball that leaves pins, is therefore
                // not a missed spare.
                const bool made = Counted(balls[i + 1], left) == left;
                ++c.spareChances;
                if (made) ++c.spares;
                // The kinds of leave need to know which pins stood, which may not be recorded. The
                // single-pin, multi-pin and split counts can therefore add up to less than
                // spareChances.
                if (ball.standing) {
                    const PinSet leave = *ball.standing & FullRack;
                    const int pins = PinCount(leave);
                    if (pins == 1) {
                        ++c.singlePinLeft;
                        if (made) ++c.singlePinMade;
                    } else if (IsSplit(leave)) {
                        // Tested before the multi-pin case, so a split is not counted among the
                        // multi-pin leaves as well.
                        ++c.splitsLeft;
                        if (made) ++c.splitsMade;
                    } else {
                        ++c.multiPinLeft;
                        if (made) ++c.multiPinMade;
                    }
                    for (int p = 1; p <= 10; ++p)
                        if ((leave & PinBit(p)) != 0) ++c.pinLeft[static_cast<std::size_t>(p - 1)];
                    if (leaves) {
                        LeaveTally& t = (*leaves)[leave];
                        ++t.left;
                        if (made) ++t.made;
                    }
                }
            }
        }
        // The tenth is judged on its first two balls: a strike, or a second
        // ball that clears the rack its first left.
        if ((at.ball == 1 && strike) || (at.ball == 2 && !at.freshRack && left == 0)) marked[frame] = true;
        // Any ball that is not a strike ends the run; strikes on the tenth's fill balls extend it.
        strikesInARow = strike ? strikesInARow + 1 : 0;
    }
    int opens = 0;
    for (int f = 1; f <= 10; ++f) {
        const auto frame = static_cast<std::size_t>(f);
        // Frames not reached in an unfinished game are neither counted nor open.
        if (!thrown[frame]) continue;
        ++c.frames;
        if (!marked[frame]) ++opens;
    }
    c.openFrames += opens;
    if (opens == 0) ++c.cleanGames;
}

std::string Count(int n) { return std::to_string(n); }
// Shows 0.00 when `whole` is 0; 1 of 3 gives 33.33.
std::string Percent(int part, int whole) {
    return FormatPercentage(std::int64_t{part}, std::int64_t{whole}, FigurePattern);
}
std::string Average(int pins, int balls) {
    return FormatQuotient(std::int64_t{pins}, std::int64_t{balls}, FigurePattern);
}
std::string MadeOfLeft(int made, int left) { return Count(made) + " of " + Count(left); }

std::vector<FrameLine> LinesOf(const FrameCounts& c) {
    return {
        {"Games:", Count(c.games)},
        {"Strikes:", Count(c.strikes)},
        {"Strike %:", Percent(c.strikes, c.rackBalls)},
        {"Spares:", Count(c.spares)},
        {"Spare %:", Percent(c.spares, c.spareChances)},
        {"Open Frames per Game:", Average(c.openFrames, c.games)},
        {"Clean Games:", Count(c.cleanGames)},
        {"Doubles:", Count(c.doubles)},
        {"Turkeys:", Count(c.turkeys)},
        {"First Ball Average:", Average(c.firstBallPins, c.rackBalls)},
        {"Fill Ball Average:", Average(c.fillBallPins, c.fillBalls)},
        {"Fouls:", Count(c.fouls)},
        {"Single-Pin Spares:", MadeOfLeft(c.singlePinMade, c.singlePinLeft)},
        {"Single-Pin Spare %:", Percent(c.singlePinMade, c.singlePinLeft)},
        {"Multi-Pin Spares:", MadeOfLeft(c.multiPinMade, c.multiPinLeft)},
        {"Multi-Pin Spare %:", Percent(c.multiPinMade, c.multiPinLeft)},
        {"Splits Left:", Count(c.splitsLeft)},
        {"Splits Converted:", Count(c.splitsMade)},
        {"Split Conversion %:", Percent(c.splitsMade, c.splitsLeft)},
    };
}

// The figures of the games grouped by `numberOf` (a game's week slot and
// game number), in ascending number.
template <typename NumberOf, typename LabelOf>
std::vector<FrameGroup> Groups(const std::vector<const GameFrames*>& games, NumberOf numberOf, LabelOf labelOf) {
    // Holds pointers into the caller's games, which must stay alive until the figures are built.
    // The map's key order gives the ascending numbers.
    std::map<int, std::vector<const FrameBalls*>> grouped;
    for (const GameFrames* g : games) grouped[numberOf(*g)].push_back(&g->balls);
    std::vector<FrameGroup> out;
    for (const auto& [number, balls] : grouped) out.push_back({number, labelOf(number), FrameFiguresOf(balls)});
    return out;
}

}  // namespace

void FrameCounts::add(const FrameBalls& balls) { Tally(balls, *this, nullptr); }

// Adds raw counts so that percentages stay weighted: 1 strike in 2 racks plus 1 in 8 gives 2 in
// 10, or 20.00, not the mean 31.25. A counter added to FrameCounts must be added here too, or
// merged totals lose it.
void FrameCounts::add(const FrameCounts& o) {
    games += o.games;
    frames += o.frames;
    rackBalls += o.rackBalls;
    strikes += o.strikes;
    spareChances += o.spareChances;
    spares += o.spares;
    openFrames += o.openFrames;
    cleanGames += o.cleanGames;
    doubles += o.doubles;
    turkeys += o.turkeys;
    firstBallPins += o.firstBallPins;
    fillBalls += o.fillBalls;
    fillBallPins += o.fillBallPins;
    fouls += o.fouls;
    singlePinLeft += o.singlePinLeft;
    singlePinMade += o.singlePinMade;
    multiPinLeft += o.multiPinLeft;
    multiPinMade += o.multiPinMade;
    splitsLeft += o.splitsLeft;
    splitsMade += o.splitsMade;
    for (std::size_t p = 0; p < pinLeft.size(); ++p) pinLeft[p] += o.pinLeft[p];
}

FrameFigures FrameFiguresOf(const std::vector<const FrameBalls*>& games) {
    FrameFigures f;
    LeaveTallies tallies;
    for (const FrameBalls* balls : games) Tally(*balls, f.counts, &tallies);
    for (const auto& [pins, t] : tallies)
        f.leaves.push_back({pins, PinsText(pins), t.left, t.made, Percent(t.made, t.left)});
    // Most frequent leaves first, ties ordered by their text.
    std::sort(f.leaves.begin(), f.leaves.end(), [](const LeaveCount& a, const LeaveCount& b) {
        return a.left != b.left ? a.left > b.left : a.text < b.text;
    });
    // Shortens only the list; the totals in counts still cover all leaves.
    if (f.leaves.size() > 10) f.leaves.resize(10);
    f.lines = LinesOf(f.counts);
    return f;
}

const std::vector<FrameGroup>& FrameStatistics::groups(FrameSelection s) const {
    // Static so that the reference returned for a selection without groups stays valid after the
    // call.
    static const std::vector<FrameGroup> none;
    switch (s) {
    case FrameSelection::Week:
        return byWeek;
    case FrameSelection::Ball:
        return byBall;
    case FrameSelection::LaneCondition:
        return byLaneCondition;
    case FrameSelection::GameNumber:
        return byGameNumber;
    case FrameSelection::League:
        break;
    }
    return none;
}

FrameCounts AgreeingFrameCounts(const League& league, const std::vector<GameFrames>& frames) {
    FrameCounts counts;
    for (const GameFrames& g : frames)
        if (FramesAgree(league, g)) counts.add(g.balls);
    return counts;
}

FrameStatistics FrameStatisticsOf(const League& league, const std::vector<GameFrames>& frames) {
    std::vector<const GameFrames*> games;
    std::vector<const FrameBalls*> balls;
    for (const GameFrames& g : frames)
        if (FramesAgree(league, g)) {
            games.push_back(&g);
            balls.push_back(&g.balls);
        }
    const auto slotOf = [&](const GameFrames& g) { return league.week(WeekSlotDated(league, g.weekDate)); };
    // The game number serves directly as the index into the week's per-game arrays.
    const auto column = [](const GameFrames& g) { return static_cast<std::size_t>(g.game); };

    FrameStatistics s;
    s.league = FrameFiguresOf(balls);
    s.byWeek = Groups(
        games, [&](const GameFrames& g) { return WeekSlotDated(league, g.weekDate); },
        [&](int w) {
            return "Week " + std::to_string(w) + " (" + FormatDate(league.week(w).WeekDate, DateFormat::MmDdYy) + ")";
        });
    // Damaged ball and condition numbers count as 0, as the other breakdowns count them.
    s.byBall = Groups(
        games,
        [&](const GameFrames& g) {
            const int ball = slotOf(g).BallUsed[column(g)];
            return ball < BallCount ? ball : 0;
        },
        [&](int b) { return Utf8FromCp1252(BallNameOf(league, static_cast<std::uint8_t>(b))); });
    s.byLaneCondition = Groups(
        games,
        [&](const GameFrames& g) {
            const int condition = slotOf(g).LaneCond[column(g)];
            return condition < LaneConditions ? condition : 0;
        },
        [&](int c) { return Utf8FromCp1252(LaneConditionName(league, static_cast<std::uint8_t>(c))); });
    s.byGameNumber = Groups(
        games, [](const GameFrames& g) { return g.game; }, [](int g) { return "Game " + std::to_string(g); });
    return s;
}

CareerFrameCells CareerFrameCellsOf(const FrameCounts& counts) {
    // Without games the cells stay at their defaults instead of showing 0.00.
    if (counts.games < 1) return {};
    return {Percent(counts.strikes, counts.rackBalls), Percent(counts.spares, counts.spareChances),
            Average(counts.openFrames, counts.games)};
}

}  // namespace pv
