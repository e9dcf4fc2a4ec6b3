/*
 * Checks the binary league record format from both directions, encoding and decoding. ClearedImage
 * builds the expected bytes of an empty league without calling the encoder, and the placement
 * cases then change one field at a time and compare the result against that image. The remaining
 * tests take the round trip: a league through bytes and back, random bytes through a league and
 * back, and truncated input whose tail must come back as zeros. Offsets and widths are mostly
 * written as plain numbers, so a layout change in the codec shows up here as a failure.
 */
#include "core/leaguerecord.h"

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

using pv::League;
using pv::RecordSize;

std::string Encoded(const League& league) { return pvtest::AsString(pv::EncodeRecord(league)); }

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Pads with blanks on the right up to width. The text must not be longer than width, because the
// unsigned subtraction would wrap to a huge count.
std::string Text(const std::string& text, std::size_t width) { return text + Blanks(width - text.size()); }

// The cleared league's record, assembled from the field table by hand.
std::string ClearedImage()
{
    // The explicit length 8 is required: the bytes start with NUL, so the plain C-string
    // constructor would give an empty string.
    const std::string emptyDate("\x00\x00\x00\x00\x40\x89\xdc\x40", 8);
    std::string image;
    image += Blanks(45 + 5 * 40 + 5 * 20);  // LeagueDescription .. TeamMember(5)
    // 99 weeks of 4-byte floats make 396 bytes per array.
    image += std::string(2 * 396, '\0');    // WeekPointsWon, WeekPointsLost
    image += std::string(1, '\0');          // GamesPerWeek
    // These six 15-byte texts start at offset 1138, right after the GamesPerWeek byte, so the last
    // one sits at 1138 + 5 * 15 = 1213.
    image += Text("Unknown", 15) + Repeat(Text("Unassigned", 15), 5);
    image += emptyDate + emptyDate;                     // StartDate, EndDate
    image += std::string(2 + 4 + 2 + 2 + 4 + 4, '\0');  // SeasonGoal .. AdjPointsLost
    image += Repeat(emptyDate, 99);                     // WeekDate
    // 99 weeks * 9 games * 2 bytes = 1782; a 16-bit -1 is two 0xff bytes, so an unset score
    // differs from a score of 0.
    image += std::string(1782, '\xff');                 // Score: -1 everywhere
    image += Blanks(14850);                             // WeekNotes
    image += std::string(2 * 891, '\0');                // BallUsed, LaneCond
    image += Repeat(Text("1-2", 7), 99);                // WeekLanes
    image += Blanks(3960);                              // ExtraText
    return image;
}

TEST(LeagueRecord, ClearedLeagueEncodesTheEmptyValues)
{
    const std::string image = ClearedImage();
    ASSERT_EQ(image.size(), RecordSize);
    EXPECT_EQ(Encoded(pv::ClearedLeague()), image);
    // An empty slot must equal a week of a cleared league; week 57 serves as the sample.
    EXPECT_EQ(pv::EmptyWeekSlot(), pv::ClearedLeague().week(57));
}

struct PlacementCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* name;
    std::function<void(League&)> set;
    std::size_t offset;
    std::string bytes;  // the bytes expected at `offset`
};

class FieldPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Each change must land on exactly its documented bytes: every other byte
// keeps the cleared league's value.
TEST_P(FieldPlacement, LandsAtItsOffsetOnly)
{
    const PlacementCase& c = GetParam();
    // Default-constructed rather than taken from ClearedLeague(), so the comparison below also
    // requires both to encode alike.
    League league;
    c.set(league);
    const std::string encoded = Encoded(league);
    const std::string cleared = ClearedImage();
    // Stops before substr if a case's range runs past the end of the record.
    ASSERT_LE(c.offset + c.bytes.size(), RecordSize);
    EXPECT_EQ(encoded.substr(c.offset, c.bytes.size()), c.bytes);
    for (std::size_t i = 0; i < RecordSize; ++i) {
        if (i >= c.offset && i < c.offset + c.bytes.size()) continue;
        ASSERT_EQ(encoded[i], cleared[i]) << "byte " << i << " changed";
    }
}

// Builds the string from the list's range, so zero bytes are kept and count towards the length.
std::string B(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Weeks and games count from 1, and the per-game arrays store all 99 weeks of one game before the
// next game. Score starts at 2054, so week 2 of game 3 is at 2054 + 2 * 198 + 1 * 2 = 2452.
// Numbers are little-endian: 300 is 0x012c, stored as 2c 01. Each new value must differ from the
// cleared one to prove anything, which is why EndDate and Score_99_9 can use 0. Overlong texts are
// cut, and the blanks expected after the cut description show that the next field was not overrun.
INSTANTIATE_TEST_SUITE_P(
    Offsets, FieldPlacement,
    ::testing::Values(
        PlacementCase{"Score_1_2", [](League& l) { l.week(1).Score[2] = 0x1234; }, 2252, B({0x34, 0x12})},
        PlacementCase{"Score_99_1", [](League& l) { l.week(99).Score[1] = 0x0102; }, 2250, B({0x02, 0x01})},
        PlacementCase{"Score_2_3", [](League& l) { l.week(2).Score[3] = 300; }, 2452, B({0x2c, 0x01})},
        PlacementCase{"Score_99_9", [](League& l) { l.week(99).Score[9] = 0; }, 3834, B({0, 0})},
        PlacementCase{"BallUsed_2_3", [](League& l) { l.week(2).BallUsed[3] = 5; }, 18686 + 1 + 198, B({5})},
        PlacementCase{"BallUsed_99_9", [](League& l) { l.week(99).BallUsed[9] = 4; }, 19576, B({4})},
        PlacementCase{"LaneCond_1_2", [](League& l) { l.week(1).LaneCond[2] = 6; }, 19577 + 99, B({6})},
        PlacementCase{"LaneCond_99_9", [](League& l) { l.week(99).LaneCond[9] = 3; }, 20467, B({3})},
        PlacementCase{"GamesPerWeekIsOneByte", [](League& l) { l.GamesPerWeek = 200; }, 1137, B({200})},
        PlacementCase{"WeekDate_2", [](League& l) { l.week(2).WeekDate = 35000.0; }, 1270,
                      B({0, 0, 0, 0, 0, 0x17, 0xe1, 0x40})},
        PlacementCase{"EndDate", [](League& l) { l.EndDate = 0.0; }, 1236, std::string(8, '\0')},
        PlacementCase{"WeekPointsWon_3", [](League& l) { l.week(3).WeekPointsWon = 1.5f; }, 353, B({0, 0, 0xc0, 0x3f})},
        PlacementCase{"WeekPointsLost_99", [](League& l) { l.week(99).WeekPointsLost = 2.5f; }, 1133,
                      B({0, 0, 0x20, 0x40})},
        PlacementCase{"SeasonGoal", [](League& l) { l.SeasonGoal = 175; }, 1244, B({0xaf, 0})},
        PlacementCase{"AdjPins", [](League& l) { l.AdjPins = -2; }, 1246, B({0xfe, 0xff, 0xff, 0xff})},
        PlacementCase{"AdjGames", [](League& l) { l.AdjGames = 0x0304; }, 1250, B({4, 3})},
        PlacementCase{"AdjWeeks", [](League& l) { l.AdjWeeks = -1; }, 1252, B({0xff, 0xff})},
        PlacementCase{"AdjPointsWon", [](League& l) { l.AdjPointsWon = 0.5f; }, 1254, B({0, 0, 0, 0x3f})},
        PlacementCase{"AdjPointsLost", [](League& l) { l.AdjPointsLost = -2.0f; }, 1258, B({0, 0, 0, 0xc0})},
        PlacementCase{"BowlerNameBlankFilled", [](League& l) { l.BowlerName = "Pat"; }, 45, Text("Pat", 40)},
        PlacementCase{"DescriptionCutToWidth", [](League& l) { l.LeagueDescription = std::string(44, 'a') + "bcdef"; },
                      0, std::string(44, 'a') + "b" + Blanks(40)},
        PlacementCase{"TeamMember_5", [](League& l) { l.TeamMember[5] = "Lee"; }, 325, "Lee"},
        PlacementCase{"BallName_5", [](League& l) { l.BallName[5] = "Hammer"; }, 1213, Text("Hammer", 15)},
        PlacementCase{"WeekNotes_99", [](League& l) { l.week(99).WeekNotes = "last"; }, 3836 + 150 * 98,
                      Text("last", 150)},
        PlacementCase{"WeekLanes_2", [](League& l) { l.week(2).WeekLanes = "11-12"; }, 20475, Text("11-12", 7)},
        PlacementCase{"ExtraText_1", [](League& l) { l.ExtraText[1] = "x"; }, 21161, "x"},
        PlacementCase{"ExtraText_99", [](League& l) { l.ExtraText[99] = std::string(41, 'y'); }, 25081,
                      std::string(40, 'y')},
        PlacementCase{"Cp1252BytesKept", [](League& l) { l.TeamName = "Caf\xe9"; }, 205, "Caf\xe9 "}),
    [](const ::testing::TestParamInfo<PlacementCase>& test) { return std::string(test.param.name); });

TEST(LeagueRecord, DecodeInvertsEncode)
{
    League league = pvtest::MakeLeague(7, 99);
    league.week(50).Score[9] = -1;
    // Fills the 150-byte field completely, leaving no padding to mark where the text ends.
    league.week(98).WeekNotes = std::string(150, 'n');
    const pv::RecordBytes bytes = pv::EncodeRecord(league);
    EXPECT_EQ(pv::DecodeRecord(bytes.data(), bytes.size()), league);
}

// A record from an older or damaged file must survive a load and a save byte
// for byte, whatever its fields hold: out-of-range game counts, NUL bytes in
// texts, odd float and date bit patterns.
TEST(LeagueRecord, AnyRecordReencodesUnchanged)
{
    // The fixed seed gives the same bytes on every run, so a failure can be reproduced.
    std::mt19937 random(20250101);
    pv::RecordBytes bytes;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Forced out of range so that the stored count and the limited one can be told apart:
    // GamesPerWeek keeps 200 while games() returns MaxGames.
    bytes[pv::offsets::GamesPerWeek] = 200;

    const League decoded = pv::DecodeRecord(bytes.data(), bytes.size());
    EXPECT_EQ(decoded.GamesPerWeek, 200);
    EXPECT_EQ(decoded.games(), pv::MaxGames);
    EXPECT_TRUE(pv::EncodeRecord(decoded) == bytes);
}

class ShortRecord : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ShortRecord, MissingBytesDecodeAsZeros)
{
    const std::size_t size = GetParam();
    const pv::RecordBytes full = pv::EncodeRecord(pvtest::MakeLeague(3, 20));
    std::string expected(reinterpret_cast<const char*>(full.data()), size);
    // The missing tail is NUL even where a cleared league has blanks, -1 scores or default dates,
    // so a size of 0 must give an all-zero record, not the cleared one.
    expected.resize(RecordSize, '\0');
    EXPECT_EQ(Encoded(pv::DecodeRecord(full.data(), size)), expected);
}

// The sizes cover no input, a single byte, a cut just before GamesPerWeek, a cut halfway through
// the first 8-byte week date, a cut inside the week notes, and a record lacking its last byte.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortRecord,
                         ::testing::Values(0, 1, pv::offsets::GamesPerWeek, pv::offsets::WeekDate + 4, RecordSize / 2,
                                           RecordSize - 1));

}  // namespace
