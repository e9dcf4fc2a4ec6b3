// Writes the seed corpus of fuzz_datafile into the folder given: a small
// league as the program stores it, the same league cut short inside its
// record, and the league damaged where the figures are most at risk, so the
// fuzzer starts from real layouts instead of noise.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/dates.h"
#include "core/leaguerecord.h"

namespace {

pv::League SeedLeague() {
    pv::League lg = pv::ClearedLeague();
    lg.LeagueDescription = "Tuesday Trios";
    lg.BowlerName = "Ren\xE9";
    lg.GamesPerWeek = 3;
    lg.StartDate = pv::DateSerial(1996, 9, 3);
    lg.AdjPins = 450;
    lg.AdjGames = 3;
    lg.ExtraText[pv::FolderText] = "Winter";
    const std::int16_t scores[3][3] = {{180, 150, 200}, {150, -1, 190}, {0, 212, 167}};
    for (int w = 1; w <= 3; ++w) {
        pv::WeekSlot& slot = lg.week(w);
        slot.WeekDate = pv::DateSerial(1996, 9, 3 + 7 * (w - 1));
        slot.WeekPointsWon = 2.5f;
        slot.WeekPointsLost = 1.5f;
        for (int g = 1; g <= 3; ++g) {
            slot.Score[static_cast<std::size_t>(g)] = scores[w - 1][g - 1];
            slot.BallUsed[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(g);
            slot.LaneCond[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(w + 1);
        }
    }
    return lg;
}

// Games per week beyond nine, a ball and a lane condition beyond the table,
// scores below -1 and above 300, dates that are no day, lanes that are no
// number and points that are no number.
pv::League DamagedLeague() {
    pv::League lg = SeedLeague();
    lg.GamesPerWeek = 200;
    lg.AdjGames = -40;
    lg.EndDate = std::nan("");
    pv::WeekSlot& w1 = lg.week(1);
    w1.WeekDate = std::nan("");
    w1.Score[2] = -5;
    w1.Score[3] = 30000;
    w1.Score[9] = 32767;
    w1.BallUsed[1] = 77;
    w1.LaneCond[2] = 200;
    w1.WeekLanes = "-3-4";
    w1.WeekPointsWon = std::nanf("");
    lg.week(2).WeekDate = 1e12;
    lg.week(3).WeekLanes = "99999-x";
    return lg;
}

bool Write(const std::filesystem::path& path, const pv::RecordBytes& bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const pv::RecordBytes record = pv::EncodeRecord(SeedLeague());
    if (!Write(folder / "league.bwl", record, record.size()) ||
        !Write(folder / "short.bwl", record, record.size() * 3 / 5) ||
        !Write(folder / "damaged.bwl", pv::EncodeRecord(DamagedLeague()), record.size())) {
        std::fprintf(stderr, "make_seed: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
