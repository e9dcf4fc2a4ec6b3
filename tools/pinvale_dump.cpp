// pinvale-dump [--pages] [--career] [DATAFILE]: prints every league of a
// datafile (default "pvale.bwl" in the current folder) with its statistics
// as one JSON document, written league by league as it is read: memory holds
// one league, not the datafile. With --pages each league also carries "pages": what
// the main window's summary panel and scores grid, each of the program's
// statistics windows and the trophy case show when the league is open,
// from the same figure routines the windows use. With --career the
// document ends with "career": the texts of the Career Statistics window,
// from the routine it shows. Each league carries "handicap": null, or its
// handicap settings and weeks, read from the extra database beside the
// datafile. With --frames each league also carries "frames", every game the
// extra database "pvale-extra.db" beside the datafile holds for it ball by
// ball, and "frameStatistics", the figures of the Frame Statistics window
// for the league and each of its breakdowns, from the games that agree with
// the datafile. --help prints the usage.
//
// The tool only reads. It never goes through the store's operations that
// write (DeriveSeasonFolders names blank folders in the file), so the folder
// list and the lane-condition defaults are worked out in memory. The extra
// database is only read, one league's frames at a time; a missing one
// holds no frames and is not created.
//
// Exit status: 0 with the document (or the usage) on stdout; 2 with a
// one-line reason on stderr when the datafile cannot be read or the
// arguments are wrong. A datafile that cannot be opened is refused before
// anything is written; one that fails or changes while it is being read
// leaves the document written so far unfinished. A missing "pvale.bwl" in the current folder is an
// empty datafile, as it is for the program; a datafile named on the command
// line must exist and be an ordinary file (or a link to one).

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "core/atomicfile.h"
#include "core/breakdowns.h"
#include "core/careerfigures.h"
#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/filehandle.h"
#include "core/framefigures.h"
#include "core/frames.h"
#include "core/gridfigures.h"
#include "core/handicap.h"
#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/leaguestatsfigures.h"
#include "core/rangefigures.h"
#include "core/statistics.h"
#include "core/store.h"
#include "core/summaryfigures.h"
#include "core/trophies.h"
#include "core/weekgamefigures.h"

namespace {

// A compact JSON writer that places the commas itself. Keys and strings are
// UTF-8; numbers are written by the caller's choice of overload. The document
// is built in the writer's own buffer: each piece reserves the room it can
// need at most, then is written through a plain pointer, so that a dump of a
// few hundred megabytes spends its time on the figures, not on appends.
class JsonWriter {
public:
    JsonWriter() { grow(InitialRoom); }

    // Writes what the writer holds to stdout and empties it; the document
    // goes out in pieces of at least `least` bytes (0: all of it now). False
    // with errno set when the write fails.
    bool flush(std::size_t least = 0)
    {
        if (m_size < least || m_size == 0) return true;
        const bool written = std::fwrite(m_buffer.get(), 1, m_size, stdout) == m_size;
        m_size = 0;
        return written;
    }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Keys are the tool's own names, which need no escape: they are copied
    // as they are.
    void key(std::string_view k)
    {
        char* p = start(k.size() + 3);
        *p++ = '"';
        std::memcpy(p, k.data(), k.size());
        p += k.size();
        *p++ = '"';
        *p++ = ':';
        finish(p, false);
    }

    void value(std::string_view s) { finish(quote(start(QuotedRoom(s)), s), true); }
    void value(const char* s) { value(std::string_view(s)); }
    void value(long long v)
    {
        char* p = start(std::numeric_limits<long long>::digits10 + 2);
        finish(std::to_chars(p, p + std::numeric_limits<long long>::digits10 + 2, v).ptr, true);
    }
    void value(int v) { value(static_cast<long long>(v)); }
    void boolean(bool b) { literal(b ? std::string_view("true") : std::string_view("false")); }
    // The shortest decimal that reads back as the same float; JSON has no
    // NaN or infinity, so a damaged value shows as null.
    void value(float v)
    {
        if (!std::isfinite(v)) {
            null();
            return;
        }
        constexpr std::size_t Room = 32;  // the longest shortest float is 15 characters
        char* p = start(Room);
        finish(std::to_chars(p, p + Room, v).ptr, true);
    }
    void null() { literal("null"); }

    // A day serial as "YYYY-MM-DD", or null for the empty date and for a
    // serial that names no showable day.
    void date(double serial)
    {
        const auto civil = serial == pv::EmptyDate ? std::nullopt : pv::CivilFromSerial(serial);
        if (!civil) {
            null();
            return;
        }
        if (civil->year < 0 || civil->year > 9999 || civil->month < 0 || civil->month > 99 || civil->day < 0 ||
            civil->day > 99) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", civil->year, civil->month, civil->day);
            value(std::string_view(buf));
            return;
        }
        // The usual case without printf, which a dump calls for every week.
        const auto digit = [](int d) { return static_cast<char>('0' + d); };
        const int y = civil->year;
        char* p = start(12);
        *p++ = '"';
        *p++ = digit(y / 1000);
        *p++ = digit(y / 100 % 10);
        *p++ = digit(y / 10 % 10);
        *p++ = digit(y % 10);
        *p++ = '-';
        *p++ = digit(civil->month / 10);
        *p++ = digit(civil->month % 10);
        *p++ = '-';
        *p++ = digit(civil->day / 10);
        *p++ = digit(civil->day % 10);
        *p++ = '"';
        finish(p, true);
    }

private:
    static constexpr std::size_t InitialRoom = std::size_t{1} << 21;

    // The most a quoted `s` can take: every character escaped as \u00XX.
    static std::size_t QuotedRoom(std::string_view s) { return 6 * s.size() + 2; }

    // Makes room for the separator and `n` more bytes and writes the
    // separator the next piece needs; returns where the piece goes.
    char* start(std::size_t n)
    {
        if (m_capacity - m_size < n + 1) grow(m_size + n + 1);
        char* p = m_buffer.get() + m_size;
        if (m_comma) *p++ = ',';
        return p;
    }
    // Ends a piece at `end`; `comma`: the next piece at this level needs a
    // separator (after a value or a closed container, not after a key or an
    // opening bracket).
    void finish(char* end, bool comma)
    {
        m_size = static_cast<std::size_t>(end - m_buffer.get());
        m_comma = comma;
    }
    void grow(std::size_t least)
    {
        const std::size_t capacity = std::max(least, 2 * m_capacity);
        auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size != 0) std::memcpy(buffer.get(), m_buffer.get(), m_size);
        m_buffer = std::move(buffer);
        m_capacity = capacity;
    }

    void literal(std::string_view text)
    {
        char* p = start(text.size());
        std::memcpy(p, text.data(), text.size());
        finish(p + text.size(), true);
    }
    void open(char c)
    {
        char* p = start(1);
        *p++ = c;
        finish(p, false);
    }
    void close(char c)
    {
        m_comma = false;
        char* p = start(1);
        *p++ = c;
        finish(p, true);
    }

    // Writes `s` quoted at `p`, which has QuotedRoom(s) bytes, and returns
    // its end. Runs of characters that need no escape are copied whole.
    static char* quote(char* p, std::string_view s)
    {
        *p++ = '"';
        const char* in = s.data();
        const char* const end = in + s.size();
        while (true) {
            const char* run = in;
            while (in != end && !Escaped[static_cast<unsigned char>(*in)]) ++in;
            if (in != run) std::memcpy(p, run, static_cast<std::size_t>(in - run));
            p += in - run;
            if (in == end) break;
            const auto c = static_cast<unsigned char>(*in++);
            *p++ = '\\';
            if (c < 0x20) {
                static constexpr char Hex[] = "0123456789ABCDEF";
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = Hex[c >> 4];
                *p++ = Hex[c & 0xF];
            } else {
                *p++ = static_cast<char>(c);
            }
        }
        *p++ = '"';
        return p;
    }

    // The bytes a JSON string escapes: the control characters, '"' and '\'.
    static constexpr auto Escaped = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
        table['"'] = true;
        table['\\'] = true;
        return table;
    }();

    std::unique_ptr<char[]> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_comma = false;
};

// A high or low with the date of the week it was taken from; the date stays
// null when the search took no week.
void WriteExtreme(JsonWriter& json, std::string_view name, const pv::DatedFigure& figure)
{
    json.key(name);
    json.beginObject();
    json.key("value");
    json.value(static_cast<int>(figure.value));
    json.key("date");
    if (figure.taken) {
        json.date(figure.date);
    } else {
        json.null();
    }
    json.endObject();
}

// `name`: an array of value(i) for i = 1..count.
template <typename Value>
void WriteEach(JsonWriter& json, std::string_view name, int count, Value value)
{
    json.key(name);
    json.beginArray();
    for (int i = 1; i <= count; ++i) json.value(value(i));
    json.endArray();
}

void WriteStats(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    // The whole-league figures and the highs and lows in one pass: each
    // field is the named function's value.
    const pv::LeagueSummary sum = pv::Summarize(lg);
    const int weeks = sum.weeksBowled;
    json.key("stats");
    json.beginObject();
    json.key("weeksBowled");
    json.value(weeks);
    json.key("gamesBowled");
    json.value(sum.gamesBowled);
    json.key("totalPins");
    json.value(static_cast<long long>(sum.totalPins));
    json.key("leagueAverage");
    json.value(sum.leagueAverage);
    json.key("totalPointsWon");
    json.value(sum.totalPointsWon);
    json.key("totalPointsLost");
    json.value(sum.totalPointsLost);
    WriteExtreme(json, "highGame", sum.highGame);
    WriteExtreme(json, "lowGame", sum.lowGame);
    WriteExtreme(json, "highSeries", sum.highSeries);
    WriteExtreme(json, "lowSeries", sum.lowSeries);
    WriteExtreme(json, "highAverage", sum.highAverage);
    WriteExtreme(json, "lowAverage", sum.lowAverage);

    WriteEach(json, "weekSeries", weeks, [&](int w) { return pv::WeekSeries(lg, w); });
    WriteEach(json, "averageThroughWeek", weeks, [&](int w) { return run.averageThroughWeek(w); });
    WriteEach(json, "averageBeforeWeek", weeks, [&](int w) { return run.averageBeforeWeek(w); });
    WriteEach(json, "gameNumberAverage", lg.games(), [&](int g) { return pv::GameNumberAverage(lg, g); });
    json.endObject();
}

void WriteWeeks(JsonWriter& json, const pv::League& lg)
{
    json.key("weeks");
    json.beginArray();
    const int weeks = pv::WeeksBowled(lg);
    for (int w = 1; w <= weeks; ++w) {
        const pv::WeekSlot& slot = lg.week(w);
        json.beginObject();
        json.key("week");
        json.value(w);
        json.key("date");
        json.date(slot.WeekDate);
        json.key("lanes");
        json.value(slot.WeekLanes.utf8());
        json.key("pointsWon");
        json.value(slot.WeekPointsWon);
        json.key("pointsLost");
        json.value(slot.WeekPointsLost);
        json.key("notes");
        json.value(slot.WeekNotes.utf8());
        json.key("games");
        json.beginArray();
        for (int g = 1; g <= lg.games(); ++g) {
            const auto i = static_cast<std::size_t>(g);
            json.beginObject();
            json.key("score");
            json.value(slot.Score[i]);
            json.key("ball");
            json.value(slot.BallUsed[i]);
            json.key("laneCondition");
            json.value(slot.LaneCond[i]);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

// --- "pages": what each window shows when it opens on the league ------------
//
// One writer per window, each writing the value of its key from the window's
// figure routine: texts exactly as the window shows them, chart values as
// numbers. A new window is one function and one row of Pages. Every writer
// is given the league's running values, counted once for all of them.

// Small pieces the pages share: a list of texts, a member holding one, and
// the bars of a chart.
template <typename Texts>
void WriteTexts(JsonWriter& json, const Texts& texts)
{
    json.beginArray();
    for (const std::string& text : texts) json.value(text);
    json.endArray();
}

void WriteText(JsonWriter& json, std::string_view name, const std::string& text)
{
    json.key(name);
    json.value(text);
}

template <typename Bars>
void WriteBars(JsonWriter& json, const Bars& bars)
{
    json.key("bars");
    json.beginArray();
    for (const auto& bar : bars) {
        json.beginObject();
        json.key("value");
        json.value(bar.value);
        json.key("colour");
        json.value(static_cast<int>(bar.colour));
        json.key("label");
        json.value(bar.label);
        json.endObject();
    }
    json.endArray();
}

template <typename Rows>
void WriteRows(JsonWriter& json, const Rows& rows)
{
    json.key("rows");
    json.beginArray();
    for (const auto& row : rows) WriteTexts(json, row);
    json.endArray();
}

// "summaryPanel": the panel beside the scores grid, and the league's
// description from the status bar. Today's date, which the status bar also
// shows, is left out: it is no figure of the league. A handicap league's
// panel adds "highHandicapGame" and "highHandicapSeries".
void WriteSummaryPanelPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues&,
                           const pv::HandicapSettings& handicap)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const pv::SummaryFigures f =
        pv::SummaryFiguresOf(lg, pv::DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), handicap);
    json.beginObject();
    WriteText(json, "leagueDescription", f.leagueDescription);
    WriteText(json, "bowlerName", f.bowlerName);
    WriteText(json, "average", f.average);
    WriteText(json, "goal", f.goal);
    WriteText(json, "houseName", f.houseName);
    WriteText(json, "leagueName", f.leagueName);
    WriteText(json, "leagueDayTime", f.leagueDayTime);
    WriteText(json, "startDate", f.startDate);
    WriteText(json, "endDate", f.endDate);
    WriteText(json, "teamName", f.teamName);
    json.key("members");
    WriteTexts(json, f.members);
    WriteText(json, "pointsWon", f.pointsWon);
    WriteText(json, "pointsLost", f.pointsLost);
    WriteText(json, "winPercent", f.winPercent);
    // The panel's order of the highs and lows.
    constexpr const char* Extremes[] = {"highGame", "highSeries", "highAverage", "lowGame", "lowSeries", "lowAverage"};
    static_assert(std::size(Extremes) == std::tuple_size_v<decltype(f.highsAndLows)>);
    for (std::size_t i = 0; i < std::size(Extremes); ++i) {
        json.key(Extremes[i]);
        json.beginObject();
        WriteText(json, "value", f.highsAndLows[i].value);
        WriteText(json, "date", f.highsAndLows[i].date);
        json.endObject();
    }
    constexpr const char* HandicapHighs[] = {"highHandicapGame", "highHandicapSeries"};
    for (std::size_t i = 0; f.handicap && i < std::size(HandicapHighs); ++i) {
        json.key(HandicapHighs[i]);
        json.beginObject();
        WriteText(json, "value", f.handicapHighs[i].value);
        WriteText(json, "date", f.handicapHighs[i].date);
        json.endObject();
    }
    json.endObject();
}

// "scoresGrid": the grid's cells row by row, the header row first, then
// one row for each of the 99 week slots (an unused one is empty); a
// handicap league's rows hold its two handicap columns.
void WriteScoresGridPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run,
                         const pv::HandicapSettings& handicap)
{
    const pv::HandicapFigures figures = pv::HandicapFiguresOf(lg, handicap, run);
    json.beginObject();
    WriteRows(json, pv::GridCellTexts(lg, run, handicap.on ? &figures : nullptr));
    json.endObject();
}

// "leagueStatistics": the League Statistics window with its default
// thresholds.
void WriteLeagueStatisticsPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    const pv::LeagueStatisticsFigures f = pv::LeagueStatistics(lg, run);
    json.beginObject();
    WriteText(json, "totalGames", f.totalGames);
    WriteText(json, "gameAverage", f.gameAverage);
    WriteText(json, "gamesAtOverAverage", f.gamesAtOverAverage);
    WriteText(json, "gamesAtOverGoal", f.gamesAtOverGoal);
    WriteText(json, "gamesThreshold", f.gamesThreshold);
    WriteText(json, "gamesAtOverThreshold", f.gamesAtOverThreshold);
    WriteText(json, "totalWeeks", f.totalWeeks);
    WriteText(json, "seriesAverage", f.seriesAverage);
    WriteText(json, "seriesAtOverAverage", f.seriesAtOverAverage);
    WriteText(json, "seriesAtOverGoal", f.seriesAtOverGoal);
    WriteText(json, "seriesThreshold", f.seriesThreshold);
    WriteText(json, "seriesAtOverThreshold", f.seriesAtOverThreshold);
    WriteText(json, "overAverageTeamRecord", f.overAverageTeamRecord);
    WriteText(json, "underAverageTeamRecord", f.underAverageTeamRecord);
    json.key("allGames");
    WriteTexts(json, f.allGames);
    json.key("allSeries");
    WriteTexts(json, f.allSeries);
    json.endObject();
}

// The ball, lane condition and month breakdowns: their bars and their grid
// rows (only the groups with games have a row).
void WriteBreakdown(JsonWriter& json, const pv::Breakdown& b)
{
    json.beginObject();
    WriteBars(json, b.bars);
    WriteRows(json, b.rows);
    json.endObject();
}

void WriteByBallPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    WriteBreakdown(json, pv::ByBall(lg, run));
}
void WriteByLaneConditionPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    WriteBreakdown(json, pv::ByLaneCondition(lg, run));
}
void WriteByMonthPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    WriteBreakdown(json, pv::ByMonth(lg, run));
}

void WriteByLaneNumbersPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    json.beginObject();
    WriteRows(json, pv::ByLaneNumbers(lg, run).rows);
    json.endObject();
}

// "scoresWithinRange": the range window with the limits it opens with.
void WriteScoresWithinRangePage(JsonWriter& json, const pv::League& lg, const pv::RunningValues&)
{
    const pv::RangeFigures f = pv::ScoresWithinRange(lg, pv::InitialLowLimit, pv::InitialHighLimit);
    json.beginObject();
    WriteText(json, "low", f.low);
    WriteText(json, "high", f.high);
    WriteText(json, "gamesWithinRange", f.gamesWithinRange);
    WriteText(json, "totalGamesBowled", f.totalGamesBowled);
    WriteText(json, "percentageInRange", f.percentageInRange);
    json.key("games");
    WriteTexts(json, f.games);
    json.key("pie");
    json.beginArray();
    for (const pv::RangePieSlice& slice : f.pie) {
        json.beginObject();
        json.key("share");
        json.value(slice.share);
        WriteText(json, "label1", slice.label1);
        WriteText(json, "label2", slice.label2);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// "whatIf": the window as it opens, and the results of the common choices;
// a handicap league's adds "nextWeekHandicap".
void WriteWhatIfPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues&,
                     const pv::HandicapSettings& handicap)
{
    const pv::WhatIfFigures f = pv::WhatIf(lg);
    json.beginObject();
    WriteText(json, "currentAverage", f.currentAverage);
    WriteText(json, "newAverage", f.newAverage);
    WriteText(json, "result", f.result);
    WriteText(json, "shootNext", f.shootNext);
    WriteText(json, "shootResult", f.shootResult);
    if (handicap.on) WriteText(json, "nextWeekHandicap", pv::WhatIfNextWeekHandicap(lg, handicap));
    json.key("table");
    json.beginArray();
    for (const pv::WhatIfCase& c : f.table) {
        json.beginObject();
        json.key("raise");
        json.value(c.raise);
        json.key("weeks");
        json.value(c.weeks);
        WriteText(json, "result", c.result);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// "weeks": the week window on each bowled week.
void WriteWeeksPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    json.beginArray();
    const int weeks = pv::WeeksBowled(lg);
    for (int w = 1; w <= weeks; ++w) {
        const pv::WeekFigures f = pv::WeekStatistics(lg, w, run);
        json.beginObject();
        WriteText(json, "caption", f.caption);
        WriteText(json, "leagueDate", f.leagueDate);
        WriteText(json, "lanes", f.lanes);
        WriteText(json, "series", f.series);
        WriteText(json, "weekAverage", f.weekAverage);
        WriteText(json, "averageUsed", f.averageUsed);
        WriteText(json, "gamesBowled", f.gamesBowled);
        WriteText(json, "totalGames", f.totalGames);
        WriteText(json, "pointsWon", f.pointsWon);
        WriteText(json, "pointsLost", f.pointsLost);
        WriteText(json, "notes", f.notes);
        WriteText(json, "basedOn", f.basedOn);
        WriteRows(json, f.rows);
        json.key("seriesRow");
        WriteTexts(json, f.seriesRow);
        WriteBars(json, f.bars);
        json.endObject();
    }
    json.endArray();
}

// "gameNumbers": the game-number window on each game number of the week.
void WriteGameNumbersPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    json.beginArray();
    for (int g = 1; g <= lg.games(); ++g) {
        const pv::GameNumberFigures f = pv::GameNumberStatistics(lg, g, run);
        json.beginObject();
        WriteText(json, "caption", f.caption);
        WriteText(json, "heading", f.heading);
        json.key("scores");
        WriteTexts(json, f.scores);
        WriteText(json, "numberOfGames", f.numberOfGames);
        WriteText(json, "numberOfWeeks", f.numberOfWeeks);
        WriteText(json, "totalPins", f.totalPins);
        WriteText(json, "gameAverage", f.gameAverage);
        WriteText(json, "avgOrHigher", f.avgOrHigher);
        WriteBars(json, f.bars);
        json.endObject();
    }
    json.endArray();
}

// "trophies": the 23 awards in the trophy case's order.
void WriteTrophiesPage(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run)
{
    json.beginArray();
    for (const pv::Award& award : pv::TrophyCase(lg, run)) {
        json.beginObject();
        json.key("award");
        json.value(award.rule->label);
        json.key("received");
        json.boolean(award.received);
        json.key("lines");
        json.beginArray();
        for (const pv::BadgeLine& line : award.lines) json.value(line.text);
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

struct Page {
    const char* key;
    void (*write)(JsonWriter&, const pv::League&, const pv::RunningValues&);
    // The pages that show a handicap league's figures too.
    void (*writeWithHandicap)(JsonWriter&, const pv::League&, const pv::RunningValues&,
                              const pv::HandicapSettings&) = nullptr;
};

constexpr Page Pages[] = {
    {"summaryPanel", nullptr, WriteSummaryPanelPage},
    {"scoresGrid", nullptr, WriteScoresGridPage},
    {"leagueStatistics", WriteLeagueStatisticsPage},
    {"byBall", WriteByBallPage},
    {"byLaneCondition", WriteByLaneConditionPage},
    {"byMonth", WriteByMonthPage},
    {"byLaneNumbers", WriteByLaneNumbersPage},
    {"scoresWithinRange", WriteScoresWithinRangePage},
    {"whatIf", nullptr, WriteWhatIfPage},
    {"weeks", WriteWeeksPage},
    {"gameNumbers", WriteGameNumbersPage},
    {"trophies", WriteTrophiesPage},
};

void WritePages(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run,
                const pv::HandicapSettings& handicap)
{
    json.key("pages");
    json.beginObject();
    for (const Page& page : Pages) {
        json.key(page.key);
        if (page.writeWithHandicap != nullptr)
            page.writeWithHandicap(json, lg, run, handicap);
        else
            page.write(json, lg, run);
    }
    json.endObject();
}

// --- "frames" and "frameStatistics" ---------------------------------------------

// "frames": each stored game with its balls as [frame, ball, down,
// "standing", foul] and whether it agrees with the datafile.
void WriteFrames(JsonWriter& json, const pv::League& lg, const std::vector<pv::GameFrames>& games)
{
    json.key("frames");
    json.beginArray();
    for (const pv::GameFrames& game : games) {
        json.beginObject();
        json.key("date");
        json.date(game.weekDate);
        json.key("game");
        json.value(game.game);
        json.key("balls");
        json.beginArray();
        for (const pv::FrameBall& ball : game.balls) {
            json.beginArray();
            json.value(ball.frame);
            json.value(ball.ball);
            json.value(ball.down);
            json.value(ball.standing ? pv::PinsText(*ball.standing) : std::string("?"));
            json.boolean(ball.foul);
            json.endArray();
        }
        json.endArray();
        json.key("total");
        json.value(game.total);
        json.key("agrees");
        json.boolean(pv::FramesAgree(lg, game));
        json.endObject();
    }
    json.endArray();
}

// One selection's figures: the window's texts, the counts, the leaves.
void WriteFrameFigures(JsonWriter& json, const pv::FrameFigures& f)
{
    json.key("texts");
    json.beginArray();
    for (const pv::FrameLine& line : f.lines) {
        json.beginObject();
        WriteText(json, "caption", line.caption);
        WriteText(json, "value", line.value);
        json.endObject();
    }
    json.endArray();
    const pv::FrameCounts& c = f.counts;
    const std::pair<const char*, int> counts[] = {
        {"games", c.games},
        {"frames", c.frames},
        {"rackBalls", c.rackBalls},
        {"strikes", c.strikes},
        {"spareChances", c.spareChances},
        {"spares", c.spares},
        {"openFrames", c.openFrames},
        {"cleanGames", c.cleanGames},
        {"doubles", c.doubles},
        {"turkeys", c.turkeys},
        {"firstBallPins", c.firstBallPins},
        {"fillBalls", c.fillBalls},
        {"fillBallPins", c.fillBallPins},
        {"fouls", c.fouls},
        {"singlePinLeft", c.singlePinLeft},
        {"singlePinMade", c.singlePinMade},
        {"multiPinLeft", c.multiPinLeft},
        {"multiPinMade", c.multiPinMade},
        {"splitsLeft", c.splitsLeft},
        {"splitsMade", c.splitsMade},
    };
    json.key("counts");
    json.beginObject();
    for (const auto& [name, value] : counts) {
        json.key(name);
        json.value(value);
    }
    json.key("pinLeft");
    json.beginArray();
    for (const int left : c.pinLeft) json.value(left);
    json.endArray();
    json.endObject();
    json.key("leaves");
    json.beginArray();
    for (const pv::LeaveCount& leave : f.leaves) {
        json.beginObject();
        WriteText(json, "pins", leave.text);
        json.key("left");
        json.value(leave.left);
        json.key("made");
        json.value(leave.made);
        json.endObject();
    }
    json.endArray();
}

// "frameStatistics": the league's figures, then each breakdown's entries,
// each entry led by the number it is for.
void WriteFrameStatistics(JsonWriter& json, const pv::League& lg, const std::vector<pv::GameFrames>& games)
{
    const pv::FrameStatistics stats = pv::FrameStatisticsOf(lg, games);
    json.key("frameStatistics");
    json.beginObject();
    json.key("league");
    json.beginObject();
    WriteFrameFigures(json, stats.league);
    json.endObject();
    const std::tuple<const char*, const char*, pv::FrameSelection> breakdowns[] = {
        {"byWeek", "week", pv::FrameSelection::Week},
        {"byBall", "ball", pv::FrameSelection::Ball},
        {"byLaneCondition", "laneCondition", pv::FrameSelection::LaneCondition},
        {"byGameNumber", "gameNumber", pv::FrameSelection::GameNumber},
    };
    for (const auto& [name, numberKey, selection] : breakdowns) {
        json.key(name);
        json.beginArray();
        for (const pv::FrameGroup& group : stats.groups(selection)) {
            json.beginObject();
            json.key(numberKey);
            json.value(group.number);
            WriteFrameFigures(json, group.figures);
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
}

// With --frames: the extra database beside the datafile, and the frames of
// the league being written, read afresh for each league.
struct FrameSource {
    pv::ExtraDatabase* database = nullptr;  // null: no frames asked for
    std::vector<pv::GameFrames> games;
};

// "handicap": null for a league without handicap; otherwise its settings and
// weeks 1..WeeksBowled, each with the average it was judged against (null
// while there was none), its handicap per game, its series and handicap
// series.
void WriteHandicap(JsonWriter& json, const pv::League& lg, const pv::RunningValues& run, const pv::HandicapSettings& s)
{
    json.key("handicap");
    if (!s.on) {
        json.null();
        return;
    }
    const auto optional = [&json](std::string_view name, const std::optional<int>& v) {
        json.key(name);
        if (v)
            json.value(*v);
        else
            json.null();
    };
    json.beginObject();
    json.key("basis");
    json.value(s.basis);
    json.key("percentage");
    json.value(s.percentage);
    optional("maximum", s.maximum);
    optional("enteringAverage", s.enteringAverage);
    json.key("weeks");
    json.beginArray();
    for (const pv::HandicapWeek& w : pv::HandicapFiguresOf(lg, s, run).weeks) {
        json.beginObject();
        json.key("week");
        json.value(w.week);
        optional("averageUsed", w.averageUsed);
        json.key("handicap");
        json.value(w.handicap);
        json.key("series");
        json.value(w.series);
        json.key("handicapSeries");
        json.value(w.handicapSeries);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void WriteLeague(JsonWriter& json, int record, const pv::League& lg, const pv::HandicapSettings& handicap, bool pages,
                 const FrameSource& frames)
{
    json.beginObject();
    json.key("record");
    json.value(record);
    json.key("description");
    json.value(lg.LeagueDescription.utf8());
    json.key("bowler");
    json.value(lg.BowlerName.utf8());
    json.key("house");
    json.value(lg.HouseName.utf8());
    json.key("league");
    json.value(lg.LeagueName.utf8());
    json.key("dayTime");
    json.value(lg.LeagueDayTime.utf8());
    json.key("team");
    json.value(lg.TeamName.utf8());
    WriteEach(json, "members", pv::MemberCount,
              [&](int m) { return lg.TeamMember[static_cast<std::size_t>(m)].utf8(); });
    json.key("gamesPerWeek");
    json.value(lg.GamesPerWeek);
    json.key("balls");
    json.beginArray();
    for (const auto& ball : lg.BallName) json.value(ball.utf8());
    json.endArray();
    json.key("startDate");
    json.date(lg.StartDate);
    json.key("endDate");
    json.date(lg.EndDate);
    json.key("seasonGoal");
    json.value(lg.SeasonGoal);
    json.key("adjPins");
    json.value(static_cast<long long>(lg.AdjPins));
    json.key("adjGames");
    json.value(lg.AdjGames);
    json.key("adjWeeks");
    json.value(lg.AdjWeeks);
    json.key("adjPointsWon");
    json.value(lg.AdjPointsWon);
    json.key("adjPointsLost");
    json.value(lg.AdjPointsLost);
    WriteEach(json, "laneConditions", pv::LaneConditions,
              [&](int c) { return lg.ExtraText[static_cast<std::size_t>(pv::FirstLaneConditionText + c - 1)].utf8(); });
    json.key("folder");
    json.value(lg.ExtraText[pv::FolderText].utf8());
    WriteWeeks(json, lg);
    const pv::RunningValues run(lg);
    WriteStats(json, lg, run);
    WriteHandicap(json, lg, run, handicap);
    if (pages) WritePages(json, lg, run, handicap);
    if (frames.database) {
        WriteFrames(json, lg, frames.games);
        WriteFrameStatistics(json, lg, frames.games);
    }
    json.endObject();
}

// "career": the window's table (its headings, a row of texts per league and
// the totals row), the highs, the counts and the graph.
void WriteCareer(JsonWriter& json, const pv::CareerFigures& f)
{
    json.key("career");
    json.beginObject();
    json.key("columns");
    json.beginArray();
    for (const char* column : pv::CareerColumns) json.value(column);
    if (f.hasFrames) {
        for (const char* column : pv::CareerFrameColumns) json.value(column);
    }
    json.endArray();
    const auto row = [&json, &f](const pv::CareerRow& r) {
        json.beginArray();
        for (const std::string* cell : r.cells()) json.value(*cell);
        if (f.hasFrames) {
            for (const std::string* cell : r.frameCells()) json.value(*cell);
        }
        json.endArray();
    };
    json.key("rows");
    json.beginArray();
    for (const pv::CareerRow& r : f.rows) row(r);
    json.endArray();
    json.key("totals");
    row(f.totals);
    json.key("highs");
    json.beginArray();
    for (const pv::CareerHigh& h : f.highs) {
        json.beginObject();
        WriteText(json, "caption", h.caption);
        WriteText(json, "value", h.value);
        WriteText(json, "league", h.league);
        WriteText(json, "date", h.date);
        json.endObject();
    }
    json.endArray();
    json.key("counts");
    json.beginArray();
    for (const pv::CareerCount& c : f.counts) {
        json.beginObject();
        WriteText(json, "caption", c.caption);
        WriteText(json, "value", c.value);
        json.endObject();
    }
    json.endArray();
    WriteText(json, "bowler", f.bowlerName);
    json.key("graph");
    json.beginObject();
    WriteText(json, "title", f.graphTitle);
    WriteText(json, "axis", f.graphAxis);
    WriteText(json, "key", f.graphKey);
    json.key("points");
    json.beginArray();
    for (const std::int16_t point : f.graphPoints) json.value(point);
    json.endArray();
    json.key("average");
    json.value(f.graphAverage);
    json.key("step");
    json.value(f.graphStep);
    json.endObject();
    json.endObject();
}

// The reason as stderr shows it: on one line, with control characters (of
// a file name or an argument) as blanks, so that they cannot steer the
// terminal.
int Fail(std::string reason)
{
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    std::fprintf(stderr, "pinvale-dump: %s\n", reason.c_str());
    return 2;
}

constexpr const char* UsageLine = "usage: pinvale-dump [--pages] [--career] [--frames] [DATAFILE]";

constexpr const char* Usage =
    "usage: pinvale-dump [--pages] [--career] [--frames] [DATAFILE]\n"
    "Prints every league of DATAFILE (pvale.bwl in the current folder when none is named) with its\n"
    "statistics as one JSON document on stdout.\n"
    "  --pages   add to each league what the summary panel, the scores grid, the statistics windows\n"
    "            and the trophy case show for it\n"
    "  --career  end the document with the texts of the Career Statistics window\n"
    "  --frames  add to each league its games entered frame by frame (from pvale-extra.db beside\n"
    "            DATAFILE) and the figures of the Frame Statistics window\n"
    "  --help    print this text and exit\n"
    "  --version print the name and the version and exit\n"
    "Exit status: 0 on success, 2 with the reason on stderr.\n";

struct Options {
    bool pages = false;
    bool career = false;
    bool frames = false;
    bool help = false;
    bool named = false;  // the datafile was named on the command line
    std::filesystem::path file = pv::DatafileName;
};

// "--pages", "--career" and "--frames" may stand before or after the datafile; any
// other argument starting with "-" is refused, and the datafile is given at
// most once. "" or the reason the arguments are wrong.
std::string ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        bool* flag = arg == "--pages"    ? &options.pages
                     : arg == "--career" ? &options.career
                     : arg == "--frames" ? &options.frames
                     : arg == "--help"   ? &options.help
                                         : nullptr;
        if (flag != nullptr) {
            if (*flag) return "the option " + std::string(arg) + " is given twice; " + UsageLine;
            *flag = true;
        } else if (!arg.empty() && arg.front() == '-') {
            return "unknown option \"" + std::string(arg) + "\"; " + UsageLine;
        } else if (arg.empty() || options.named) {
            return UsageLine;
        } else {
            options.file = argv[i];
            options.named = true;
        }
    }
    return {};
}

// Why `file` cannot be the named datafile, or "" when it is an ordinary
// file (links followed).
std::string NotADatafile(const std::filesystem::path& file, std::filesystem::file_status status,
                         const std::error_code& error)
{
    using Type = std::filesystem::file_type;
    const std::string name = file.string();
    switch (status.type()) {
    case Type::regular:
        return {};
    case Type::not_found:
        return name + " does not exist";
    case Type::directory:
        return name + " is a folder, not a datafile";
    case Type::fifo:
        return name + " is a named pipe, not a datafile";
    case Type::none:
        return name + ": " + error.message();
    default:
        return name + " is not an ordinary file (a device or a socket), not a datafile";
    }
}

// The leagues of the datafile, read one at a time, each as opening it gives
// it (blank lane condition names given their defaults). A datafile with
// nothing beside it to roll back is read record by record from the file, so
// memory holds one record and one league whatever its size. Otherwise (a
// journal left by an interrupted write, which is applied to what is read
// without rolling it back, or one passed over) and on any trouble opening
// it, the records are peeked as the program's next start would find them,
// which holds the whole file but says exactly what is wrong.
class LeagueSource {
public:
    pv::Status open(const std::filesystem::path& file)
    {
        m_file = file;
        // Counting passes over a journal that would be set aside, leaving
        // its notice.
        const int counted = pv::PeekRecordCount(file);
        const bool journal = pv::JournalPending(file) || !pv::TakeJournalNotice().empty();
        std::uintmax_t size = 0;
        if (!journal && pv::OpenForReading(file, pv::MaxDatafileBytes, m_handle, size) &&
            pv::RecordCountOfSize(size) == counted) {
            m_count = counted;
            return pv::Status::success();
        }
        m_handle.reset();
        if (pv::Status read = pv::PeekAllRecords(file, m_records); !read) return read;
        m_count = static_cast<int>(m_records.size());
        return pv::Status::success();
    }

    int count() const { return m_count; }

    // League n, 1..count(). A record cut short by the end of the file reads
    // its missing bytes as zeros.
    pv::Status read(int n, pv::League& out)
    {
        if (m_handle.valid()) {
            const off_t start = static_cast<off_t>(n - 1) * static_cast<off_t>(pv::RecordSize);
            std::size_t got = 0;
            while (got < m_record.size()) {
                const ssize_t part = ::pread(m_handle.get(), m_record.data() + got, m_record.size() - got,
                                             start + static_cast<off_t>(got));
                if (part < 0 && errno == EINTR) continue;
                if (part < 0)
                    return pv::Status::failure("Could not read " + m_file.string() + ": " + std::strerror(errno));
                if (part == 0) break;
                got += static_cast<std::size_t>(part);
            }
            std::fill(m_record.begin() + static_cast<std::ptrdiff_t>(got), m_record.end(), std::uint8_t{0});
            pv::DecodeRecordInto(m_record.data(), m_record.size(), out);
        } else {
            const pv::RecordBytes& record = m_records[static_cast<std::size_t>(n - 1)];
            pv::DecodeRecordInto(record.data(), record.size(), out);
        }
        pv::ApplyLaneConditionDefaults(out);
        return pv::Status::success();
    }

private:
    std::filesystem::path m_file;
    pv::FileHandle m_handle{-1};
    pv::RecordBytes m_record{};
    std::vector<pv::RecordBytes> m_records;
    int m_count = 0;
};

// The season folders of the datafile, as the program derives them (see
// FolderNamesOf), in one pass that keeps only the names.
pv::Status ReadFolderNames(LeagueSource& source, pv::League& league, std::vector<std::string>& out)
{
    std::unordered_set<std::string> seen;
    for (int n = 1; n <= source.count(); ++n) {
        if (pv::Status read = source.read(n, league); !read) return read;
        std::string name = pv::FolderNameOf(league);
        if (seen.insert(name).second) out.push_back(std::move(name));
    }
    return pv::Status::success();
}

}  // namespace

int main(int argc, char** argv)
{
    // --version, alone, prints the tool's name and version.
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return std::printf("pinvale-dump %s\n", PINVALE_VERSION) < 0 ? 2 : 0;
    // Output sent to a file beyond the file-size limit fails with a message
    // instead of ending the tool without one.
    pv::IgnoreFileSizeSignal();
    Options options;
    if (const std::string wrong = ReadOptions(argc, argv, options); !wrong.empty()) return Fail(wrong);
    if (options.help) {
        if (std::fputs(Usage, stdout) < 0 || std::fflush(stdout) != 0) return Fail("cannot write the output");
        return 0;
    }
    const std::filesystem::path& file = options.file;

    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    LeagueSource source;
    const bool present = options.named || status.type() != std::filesystem::file_type::not_found;
    if (present) {
        if (const std::string why = NotADatafile(file, status, ec); !why.empty()) return Fail(why);
        // Peeked: a journal left by an interrupted write is applied to what is
        // read, as the program's next start would roll it back, but the file
        // and the journal stay as they are.
        if (const pv::Status opened = source.open(file); !opened) return Fail(opened.reason);
        // A journal passed over is told, and the dump goes on: the datafile
        // was read as the program's next start will find it.
        if (const std::string notice = pv::TakeJournalNotice(); !notice.empty()) {
            std::fprintf(stderr, "pinvale-dump: %s\n", notice.c_str());
        }
    }

    // The extra database (the handicap settings, and the frames asked for
    // with --frames) is opened before anything is written, so that one that
    // cannot be read is refused with nothing on stdout. Opening a missing
    // one creates nothing.
    std::unique_ptr<pv::ExtraDatabase> extra;
    if (source.count() > 0) {
        const std::filesystem::path beside = pv::ExtraDatabaseBeside(file);
        std::error_code missing;
        if (options.frames || std::filesystem::exists(beside, missing)) {
            const pv::Status opened = pv::ExtraDatabase::Open(beside, extra);
            if (!opened) return Fail(opened.reason);
        }
    }
    FrameSource frames;
    if (options.frames) frames.database = extra.get();

    // The folders come before the leagues, so the file is read twice.
    pv::League league;
    std::vector<std::string> folders;
    if (const pv::Status read = ReadFolderNames(source, league, folders); !read) return Fail(read.reason);

    const auto unwritten = [] { return Fail(std::string("cannot write the output: ") + std::strerror(errno)); };
    // Pieces of 1 MiB: few writes, little memory.
    constexpr std::size_t Piece = std::size_t{1} << 20;
    JsonWriter json;
    json.beginObject();
    json.key("leagueCount");
    json.value(source.count());
    json.key("seasonFolders");
    json.beginArray();
    for (const std::string& name : folders) json.value(pv::Utf8FromCp1252(name));
    json.endArray();
    json.key("leagues");
    json.beginArray();
    pv::CareerTally career;
    pv::HandicapSettings handicap;
    for (int n = 1; n <= source.count(); ++n) {
        pv::Status read = source.read(n, league);
        handicap = {};
        if (read && extra) read = pv::StoredHandicapOf(*extra, league, handicap);
        if (!read) {
            if (!json.flush()) return unwritten();
            return Fail(read.reason);
        }
        frames.games.clear();
        if (const std::string id = pv::LeagueIdentityOf(league); frames.database && !id.empty()) {
            if (const pv::Status gamesRead = frames.database->FramesOf(id, frames.games); !gamesRead) {
                if (!json.flush()) return unwritten();
                return Fail(gamesRead.reason);
            }
        }
        WriteLeague(json, n, league, handicap, options.pages, frames);
        if (options.career) {
            // The career's frame columns count the games that agree, as the window does.
            pv::FrameCounts counts;
            if (frames.database) {
                counts = pv::AgreeingFrameCounts(league, frames.games);  // read above
            } else if (extra) {
                if (const pv::Status counted = pv::LeagueFrameCounts(*extra, league, counts); !counted) {
                    if (!json.flush()) return unwritten();
                    return Fail(counted.reason);
                }
            }
            career.add(n, league, counts, handicap);
        }
        if (!json.flush(Piece)) return unwritten();
    }
    json.endArray();
    if (options.career) WriteCareer(json, career.figures());
    json.endObject();
    if (!json.flush() || std::fflush(stdout) != 0) return unwritten();

    if (present && source.count() != pv::PeekRecordCount(file)) {
        return Fail(file.string() + " changed while it was being read");
    }
    return 0;
}
