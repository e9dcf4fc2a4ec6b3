// libFuzzer target: the input is a whole datafile. It is written to a file in
// a private temporary folder and read back through ReadAllRecords, so the
// real reader splits it into records; every record is then decoded and put
// through every statistic, the figures of every statistics window and the
// trophy case, the folder list and every date format; the whole file goes
// through the career figures too, one league at a time as the window takes
// them.
//
// Besides "no crash, no sanitizer report" it checks what the interfaces
// promise and a damaged file must not break:
//   - the records are the file cut at RecordSize, the count rounded half to
//     even, a short last record completed with zeros;
//   - a record decodes and encodes back to the same bytes, also from a short
//     buffer;
//   - Summarize equals the named functions bit for bit;
//   - the Windows-1252 conversion round-trips every text field;
//   - a showable date reads back from its short date text and its calendar day;
//   - the window figures keep to their shapes (a bar per group, a row per
//     game, 23 awards) and their texts convert to the record's characters;
//   - the career has a row per league, at most 99 graph points within the
//     score range, and a high game first.

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/breakdowns.h"
#include "core/careerfigures.h"
#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/leaguerecord.h"
#include "core/leaguestatsfigures.h"
#include "core/rangefigures.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/trophies.h"
#include "core/weekgamefigures.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "fuzz_datafile: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) Fault(what);
}

// The datafile every input is written to, in a folder made once per run and
// removed at exit.
const fs::path& InputFile()
{
    static const fs::path file = [] {
        std::string pattern = (fs::temp_directory_path() / "pinvale-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Fault("cannot make a temporary folder");
        static const fs::path folder = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder, ec);
        });
        return folder / pv::DatafileName;
    }();
    return file;
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The record count of a file of `size` bytes: size / RecordSize rounded to
// the nearest whole number, halves to the even one.
std::size_t ExpectedCount(std::size_t size)
{
    const std::size_t whole = size / pv::RecordSize;
    const std::size_t rest = size % pv::RecordSize;
    const std::size_t twice = 2 * rest;
    if (twice > pv::RecordSize) return whole + 1;
    if (twice == pv::RecordSize) return whole % 2 == 0 ? whole : whole + 1;
    return whole;
}

void CheckText(const std::string& raw)
{
    Expect(pv::Cp1252FromUtf8(pv::Utf8FromCp1252(raw)) == raw, "Windows-1252 text does not round-trip");
}

template <std::size_t N>
void CheckText(const pv::FixedText<N>& text)
{
    CheckText(text.raw());
    (void)text.utf8();
}

void CheckDate(double serial)
{
    static constexpr pv::DateFormat formats[] = {pv::DateFormat::MmDdYy, pv::DateFormat::MmmDdYyyy,
                                                 pv::DateFormat::MmmDYyyy, pv::DateFormat::DdddMmmDdYyyy};
    const auto civil = pv::CivilFromSerial(serial);
    Expect(civil.has_value() == pv::IsShowableDate(serial), "CivilFromSerial and IsShowableDate disagree");
    const std::string shortText = pv::ShortDateText(serial);
    const std::string time = pv::FormatTime(serial);
    for (const pv::DateFormat f : formats) {
        Expect(pv::FormatDate(serial, f).empty() == !civil.has_value(), "FormatDate shows an unshowable date");
    }
    (void)pv::Weekday(serial);
    if (!civil) {
        Expect(shortText.empty() && time.empty(), "an unshowable date has a text");
        return;
    }
    const double day = std::floor(serial);
    Expect(pv::DateSerial(civil->year, civil->month, civil->day) == day, "calendar day does not read back");
    Expect(pv::IsValidDate(civil->year, civil->month, civil->day), "a showable date is not a valid date");
    const auto parsed = pv::ParseShortDate(shortText);
    Expect(parsed.has_value() && *parsed == day, "short date text does not read back");
}

void CheckFigure(const pv::DatedFigure& f, std::int16_t (*search)(const pv::League&, double&), const pv::League& lg,
                 const char* what)
{
    // Whether the search wrote its out-parameter shows only as a change, and
    // a WeekDate from the file may equal any one start value; it cannot equal
    // two different ones.
    double date = 0.0;
    bool wrote = false;
    for (const double start : {-1.0, -2.0}) {
        double d = start;
        const std::int16_t v = search(lg, d);
        Expect(v == f.value, what);
        if (!SameBits(d, start)) {
            wrote = true;
            date = d;
        }
    }
    Expect(wrote == f.taken, what);
    if (f.taken) Expect(SameBits(date, f.date), what);
}

void CheckStatistics(const pv::League& lg)
{
    const pv::LeagueSummary s = pv::Summarize(lg);
    Expect(s.weeksBowled == pv::WeeksBowled(lg), "Summarize: weeksBowled");
    Expect(s.gamesBowled == pv::GamesBowled(lg), "Summarize: gamesBowled");
    Expect(s.totalPins == pv::TotalPins(lg), "Summarize: totalPins");
    Expect(SameBits(s.leagueAverage, pv::LeagueAverage(lg)), "Summarize: leagueAverage");
    Expect(SameBits(s.totalPointsWon, pv::TotalPointsWon(lg)), "Summarize: totalPointsWon");
    Expect(SameBits(s.totalPointsLost, pv::TotalPointsLost(lg)), "Summarize: totalPointsLost");
    CheckFigure(s.highGame, pv::HighGame, lg, "Summarize: highGame");
    CheckFigure(s.lowGame, pv::LowGame, lg, "Summarize: lowGame");
    CheckFigure(s.highSeries, pv::HighSeries, lg, "Summarize: highSeries");
    CheckFigure(s.lowSeries, pv::LowSeries, lg, "Summarize: lowSeries");
    CheckFigure(s.highAverage, pv::HighAverage, lg, "Summarize: highAverage");
    CheckFigure(s.lowAverage, pv::LowAverage, lg, "Summarize: lowAverage");

    // Out-of-range weeks are part of the sweep: they must read no slot.
    for (int w = 0; w <= 100; ++w) {
        (void)pv::WeekSeries(lg, w);
        (void)pv::WeekGamesBowled(lg, w);
        (void)pv::GamesThroughWeek(lg, w);
        (void)pv::AverageThroughWeek(lg, w);
        (void)pv::AverageBeforeWeek(lg, w);
    }
    for (int g = 1; g <= pv::MaxGames; ++g) (void)pv::GameNumberAverage(lg, g);
    for (int c = 0; c <= 255; ++c) {
        (void)pv::LaneConditionName(lg, static_cast<std::uint8_t>(c));
        (void)pv::BallNameOf(lg, static_cast<std::uint8_t>(c));
    }

    // The averages and points as the windows show them.
    for (const float v : {s.leagueAverage, s.totalPointsWon, s.totalPointsLost, lg.AdjPointsWon, lg.AdjPointsLost}) {
        for (const char* pattern : {"##0.00", "#0.0", "##0.0#", "000", "0"}) (void)pv::FormatNumber(v, pattern);
        (void)pv::FormatGeneral(v);
    }
}

// A text a window shows is UTF-8 made from the record's Windows-1252.
void CheckShown(const std::string& utf8)
{
    Expect(pv::Utf8FromCp1252(pv::Cp1252FromUtf8(utf8)) == utf8, "a shown text is not Windows-1252 in UTF-8");
}

template <typename Rows>
void CheckRows(const Rows& rows)
{
    for (const auto& row : rows)
        for (const std::string& cell : row) CheckShown(cell);
}

void CheckBreakdown(const pv::Breakdown& b, std::size_t groups)
{
    Expect(b.bars.size() == groups && b.groups.size() == groups, "a breakdown lost a group");
    Expect(b.rows.size() <= groups, "a breakdown has more rows than groups");
    for (const auto& row : b.rows) Expect(row.size() == 5, "a breakdown row is not five cells");
    for (const pv::BarFigure& bar : b.bars) CheckShown(bar.label);
    CheckRows(b.rows);
}

// Every window's figures, with the thresholds and limits the boxes allow
// and with out-of-range subjects, which must read nothing outside the record.
// Most figures judge each week by the average before it, a pass over the
// weeks before; the subjects that repeat that pass are sampled at the ends
// so that a run still tries many inputs.
void CheckFigures(const pv::League& lg)
{
    const int weeks = pv::WeeksBowled(lg);
    const int games = lg.games();

    const pv::LeagueStatisticsFigures stats = pv::LeagueStatistics(lg);
    Expect(stats.allSeries.size() == static_cast<std::size_t>(weeks), "All Series is not one entry per week");
    for (const std::int16_t t : {std::int16_t{-32768}, std::int16_t{0}, std::int16_t{32767}}) {
        (void)pv::GamesAtOverThreshold(lg, t);
        (void)pv::SeriesAtOverThreshold(lg, t);
    }

    CheckBreakdown(pv::ByBall(lg), pv::BallCount);
    CheckBreakdown(pv::ByLaneCondition(lg), pv::LaneConditions);
    CheckBreakdown(pv::ByMonth(lg), 12);
    const pv::LaneNumbersBreakdown lanes = pv::ByLaneNumbers(lg);
    Expect(lanes.rows.size() <= static_cast<std::size_t>(std::max(weeks, 0)), "more lane pairs than weeks");
    for (const auto& row : lanes.rows) Expect(row.size() == 7, "a lane-pair row is not seven cells");

    for (const auto& [low, high] : {std::pair<std::int16_t, std::int16_t>{pv::InitialLowLimit, pv::InitialHighLimit},
                                    {-32768, 32767},
                                    {300, 200}}) {
        const pv::RangeFigures range = pv::ScoresWithinRange(lg, low, high);
        Expect(range.pie.size() == static_cast<std::size_t>(games), "the pie is not one slice per game number");
    }
    const pv::WhatIfFigures whatIf = pv::WhatIf(lg);
    Expect(whatIf.table.size() == 12, "the What If table is not 4 x 3");
    for (const int n : {0, 50}) (void)pv::WhatIfResult(lg, 50, n);
    for (const char* shoot : {"", "-32768", "32767", "1e300"}) (void)pv::WhatIfShootResult(lg, shoot);

    for (const int w : {0, 1, 2, weeks / 2, weeks - 1, weeks, weeks + 1, pv::WeekSlots + 1}) {
        const pv::WeekFigures week = pv::WeekStatistics(lg, w);
        const bool inRange = w >= 1 && w <= weeks;
        Expect(week.rows.size() == (inRange ? static_cast<std::size_t>(games) : 0u), "week rows are not one per game");
        CheckRows(week.rows);
        CheckShown(week.lanes);
        CheckShown(week.notes);
        for (int g = 0; g <= pv::MaxGames + 1; ++g) {
            const pv::GameFigures game = pv::GameStatistics(lg, w, g);
            Expect(game.score.empty() != pv::HasBowledGame(lg, w, g), "a game without figures shows a score");
            CheckShown(game.ballUsed);
            CheckShown(game.laneCondition);
        }
    }
    for (const int g : {0, 1, games, games + 1, pv::MaxGames + 1}) (void)pv::GameNumberStatistics(lg, g);

    const auto awards = pv::TrophyCase(lg);
    for (std::size_t i = 0; i < awards.size(); ++i) {
        Expect(awards[i].rule == &pv::AwardTable[i], "an award is out of the table's order");
        Expect(!awards[i].lines.empty(), "a badge without a text");
    }
}

void CheckLeague(const pv::League& lg)
{
    CheckStatistics(lg);
    CheckFigures(lg);

    CheckText(lg.LeagueDescription);
    CheckText(lg.BowlerName);
    CheckText(lg.HouseName);
    CheckText(lg.LeagueName);
    CheckText(lg.LeagueDayTime);
    CheckText(lg.TeamName);
    for (const auto& t : lg.TeamMember) CheckText(t);
    for (const auto& t : lg.BallName) CheckText(t);
    for (const auto& t : lg.ExtraText) CheckText(t);

    CheckDate(lg.StartDate);
    CheckDate(lg.EndDate);
    for (int w = 1; w <= pv::WeekSlots; ++w) {
        const pv::WeekSlot& slot = lg.week(w);
        CheckDate(slot.WeekDate);
        CheckText(slot.WeekNotes);
        CheckText(slot.WeekLanes);
    }
}

void CheckCareer(const std::vector<pv::League>& leagues)
{
    pv::CareerTally tally;
    for (std::size_t i = 0; i < leagues.size(); ++i) tally.add(static_cast<int>(i) + 1, leagues[i]);
    const pv::CareerFigures f = tally.figures();
    Expect(f.rows.size() == leagues.size(), "the career is not a row per league");
    for (const pv::CareerRow& row : f.rows)
        for (const std::string* cell : row.cells()) CheckShown(*cell);
    Expect(!f.highs.empty() && f.highs.front().caption == "High Game:", "the career has no high game first");
    for (const pv::CareerHigh& h : f.highs) CheckShown(h.league);
    Expect(f.graphPoints.size() <= pv::CareerGraphPoints, "more graph points than the chart holds");
    for (const std::int16_t p : f.graphPoints) Expect(p >= 0 && p <= 300, "a graph point outside the score range");
    Expect(f.graphStep > 0, "a graph step of 0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& file = InputFile();
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
        if (std::fclose(f) != 0 || !written) Fault("cannot write the input file");
    } else {
        Fault("cannot create the input file");
    }

    std::vector<pv::RecordBytes> records;
    const pv::Status read = pv::ReadAllRecords(file, records);
    Expect(read.ok(), "ReadAllRecords failed on an ordinary file");
    Expect(records.size() == ExpectedCount(size), "record count is not the rounded length");
    Expect(static_cast<std::size_t>(pv::RecordCount(file)) == records.size(),
           "RecordCount disagrees with ReadAllRecords");

    std::vector<pv::League> leagues;
    leagues.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t start = i * pv::RecordSize;
        const std::size_t present = start < size ? std::min(pv::RecordSize, size - start) : 0;
        pv::RecordBytes expected{};
        if (present > 0) std::memcpy(expected.data(), data + start, present);
        Expect(records[i] == expected, "a record is not the file's bytes completed with zeros");

        leagues.push_back(pv::DecodeRecord(records[i].data(), records[i].size()));
        Expect(pv::EncodeRecord(leagues.back()) == records[i], "a record does not encode back to its bytes");
        if (present < pv::RecordSize) {
            const pv::League shortRead = pv::DecodeRecord(present > 0 ? data + start : data, present);
            Expect(pv::EncodeRecord(shortRead) == expected, "a short record does not read its missing bytes as zeros");
        }
        CheckLeague(leagues.back());
    }

    CheckCareer(leagues);
    for (const std::string& name : pv::FolderNamesOf(leagues)) {
        Expect(!name.empty(), "an empty folder name");
        CheckText(name);
    }
    return 0;
}
