// Writes the seed corpus of fuzz_datafile into the folder given: a small
// league as the program stores it, and the same league cut short inside its
// record, so the fuzzer starts from real layouts instead of noise.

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
        !Write(folder / "short.bwl", record, record.size() * 3 / 5)) {
        std::fprintf(stderr, "make_seed: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
