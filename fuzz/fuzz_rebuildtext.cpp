// libFuzzer target: the rebuild text reader. Each input is read as a text of
// its own, and also spliced into a real rebuild text at a place its first
// three bytes choose (and that text cut short there), so the fuzzer works on
// nearly valid texts without a seed corpus.
//
// Besides "no crash, no sanitizer report" it checks that a refused text
// names a line of the layout and a reason, and that whatever the reader
// accepts is written and read back to a fixed point: the second reading
// equals the first in every field.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/leaguerecord.h"
#include "core/rebuildtext.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_rebuildtext: %s\n", what);
    std::abort();
}

pv::League SeedLeague()
{
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Tuesday Trios";
    lg.BowlerName = "Ren\xE9";
    lg.GamesPerWeek = 3;
    lg.StartDate = pv::DateSerial(1996, 9, 3);
    lg.AdjPins = 450;
    lg.AdjPointsWon = 2.5f;
    lg.ExtraText[pv::FolderText] = "Winter";
    for (int w = 1; w <= 3; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = pv::DateSerial(1996, 9, 3 + 7 * (w - 1));
        slot.WeekPointsWon = 2.5f;
        for (int g = 1; g <= 3; ++g) slot.Score[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(150 + w * g);
        slot.WeekNotes = "line one\r\nC:\\new";
    }
    return lg;
}

void Check(std::string_view text)
{
    pv::League first;
    pv::RebuildTextError error;
    if (!pv::ParseRebuildText(text, first, error)) {
        if (error.line < 1 || error.line > pv::RebuildTextLines || error.problem.empty()) {
            Fail("a refused text names no line of the layout or no reason");
        }
        return;
    }
    const std::string written = pv::RebuildTextOf(first);
    pv::League second;
    if (!pv::ParseRebuildText(written, second, error)) Fail("a text written from what was read is refused");
    pv::League third;
    const std::string again = pv::RebuildTextOf(second);
    if (!pv::ParseRebuildText(again, third, error) || !(third == second) || pv::RebuildTextOf(third) != again) {
        Fail("writing and reading again does not settle");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input);
    static const std::string good = pv::RebuildTextOf(SeedLeague());
    if (size >= 3) {
        const std::size_t at = (data[0] | data[1] << 8 | data[2] << 16) % good.size();
        const std::string_view patch = input.substr(3);
        std::string edited = good;
        edited.replace(at, std::min(patch.size(), good.size() - at), patch);
        Check(edited);
        Check(std::string_view(good).substr(0, at));
    }
    return 0;
}
