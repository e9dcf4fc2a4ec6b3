// Writes the seed corpora into the folders given: for fuzz_datafile a small
// league as the program stores it, the same league cut short inside its
// record, and the league damaged where the figures are most at risk; for
// fuzz_store the same datafiles behind scripts of operations. The fuzzers
// then start from real layouts instead of noise.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/dates.h"
#include "core/journal.h"
#include "core/leaguerecord.h"

namespace {

pv::League SeedLeague()
{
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
pv::League DamagedLeague()
{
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

bool Write(const std::filesystem::path& path, const std::string& prefix, const pv::RecordBytes& bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return out.good();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seed DATAFILE_FOLDER STORE_FOLDER\n");
        return 2;
    }
    const std::filesystem::path datafiles = argv[1];
    const std::filesystem::path scripts = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(datafiles, ec);
    std::filesystem::create_directories(scripts, ec);
    const pv::RecordBytes record = pv::EncodeRecord(SeedLeague());
    // Script bytes: a count with flags, then operations (the byte modulo 5:
    // save, append, delete, save two, derive folders; the rest picks the
    // records). The last seed carries a journal of the first 100 bytes of
    // record 1, to be sealed by the fuzzer, before the datafile.
    const std::string saveAppendDelete = std::string("\x05\x00\x06\x02\x03\x04", 6);
    const std::string deriveThenSave = std::string("\x02\x04\x05", 3);
    const std::vector<std::uint8_t> before(record.begin(), record.end());
    std::vector<std::uint8_t> after = before;
    for (std::size_t i = 0; i < 100; ++i) after[i] ^= 0xff;
    std::vector<std::uint8_t> body = pv::EncodeJournal(pv::JournalBetween(before, after));
    body.resize(body.size() - 8);  // the checksum
    std::string withJournal = std::string("\x32\x00\x08", 3);
    withJournal += static_cast<char>(body.size() & 0xff);
    withJournal += static_cast<char>(body.size() >> 8);
    withJournal.append(body.begin(), body.end());
    if (!Write(datafiles / "league.bwl", "", record, record.size()) ||
        !Write(datafiles / "short.bwl", "", record, record.size() * 3 / 5) ||
        !Write(datafiles / "damaged.bwl", "", pv::EncodeRecord(DamagedLeague()), record.size()) ||
        !Write(scripts / "league.ops", saveAppendDelete, record, record.size()) ||
        !Write(scripts / "short.ops", deriveThenSave, record, record.size() * 3 / 5) ||
        !Write(scripts / "journal.ops", withJournal, record, record.size())) {
        std::fprintf(stderr, "make_seed: cannot write the seeds\n");
        return 1;
    }
    return 0;
}
