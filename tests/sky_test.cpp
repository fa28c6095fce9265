// Tests of the sky texture palette: name lookups, colour distance, channel scaling and
// face averages.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sky.h"

namespace {

// Pairs a texture path with the index a lookup must return for it, where -1 stands for no match.
struct lookup_case_t {
    const char* name;
    int32_t expected;
};

TEST(SkyLookup, SkyNamesMatchWholeTextsIgnoringOnlyAsciiCase) {
    // A single trailing space, a missing last letter or a forward slash is enough to give -1. The
    // DEL case is split into two literals because a hex escape takes in every hex digit after it,
    // so the "b" of "blue_cube" would become part of the escape.
    const lookup_case_t cases[] = {
        {"sky\\sky_blue_cube", 0},
        {"SKY\\SKY_BLUE_CUBE", 0},
        {"Sky\\Sky_Night_Cube", 2},
        {"sky\\sky_black", 36},
        {"sky\\sky_yantar_cube", 37},
        {"sky/sky_blue_cube", -1},
        {"sky\\sky_blue_cube ", -1},
        {"sky\\sky_blue_cub", -1},
        {"", -1},
        // Folding by setting bit 0x20 would turn '\' into '|' and '_' into DEL.
        {"sky|sky_blue_cube", -1},
        {"sky\\sky\x7f"
         "blue_cube",
         -1},
    };
    for (const lookup_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(get_sky_index(c.name), c.expected);
    }
}

TEST(SkyLookup, EverySkyRowIsFoundAtItsOwnIndexExceptTheRepeatedNames) {
    for (int32_t row = 0; row < SKY_TABLE_ROWS; ++row) {
        SCOPED_TRACE(sky_table[row].name);
        // Rows 3 to 5 repeat the names of rows 0 to 2 and the first match wins, so looking up the
        // name of row 4 gives 1.
        const int32_t first = (row >= 3 && row <= 5) ? row - 3 : row;
        EXPECT_EQ(get_sky_index(sky_table[row].name), first);
    }
}

TEST(SkyLookup, TextureNamesMatchWholeTextsIgnoringOnlyAsciiCase) {
    // A name from the sky table gives -1 here, as the two lookups search separate names.
    const lookup_case_t cases[] = {
        {"sky\\sky_oblaka", 0},    {"sky\\sky_oblaka2", 1},
        {"sky\\sky_oblaka_cs", 3}, {"SKY\\SKY_OBLAKA_CS_DARKER", 4},
        {"sky\\sky_neutral", 6},   {"sky\\sky_blue_cube", -1},
        {"sky\\sky_oblaka3", -1},  {"", -1},
    };
    for (const lookup_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(get_texture_index(c.name), c.expected);
    }
}

TEST(SkyColor, DistanceWeightsChannelsByMeanRedAndIgnoresAlpha) {
    struct distance_case_t {
        uint32_t a;
        uint32_t b;
        int32_t expected;
    };
    // White against black has a mean red of 127: (512 + 127) * 65025 / 256 = 162308 for red, 4 *
    // 65025 = 260100 for green and (767 - 127) * 65025 / 256 = 162562 for blue, in all 584970.
    const distance_case_t cases[] = {
        {0xFF718FB1, 0xFF718FB1, 0},
        {0xFF000000, 0x00000000, 0},
        {0x00000000, 0x00FFFFFF, 584970},
        {0x00FF0000, 0x00000000, 162308},
        {0x0000FF00, 0x00000000, 260100},
        {0x000000FF, 0x00000000, 194820},
        {0x00FF00FF, 0x00FF0000, 130050},
        // Each weighted term drops its own remainder: 4617 / 256 + 766 / 256 = 18 + 2.
        {0x00030001, 0x00000000, 20},
    };
    for (const distance_case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " against " << c.b);
        EXPECT_EQ(color_distance(c.a, c.b), c.expected);
        // Swapping the colours must not change the distance.
        EXPECT_EQ(color_distance(c.b, c.a), c.expected);
    }
}

TEST(SkyColor, ScalingTruncatesAndWrapsEachChannelWithoutClamping) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    struct scale_case_t {
        uint32_t color;
        float factors[3];
        uint32_t expected;
    };
    // The factors apply to red, green and blue in that order, and the top byte comes out as 0. 200
    // * 1.5 = 300 is 0x12C, which keeps 0x2C. 10 * 0.7f gives 6, so the product must not be
    // rounded to float before it is truncated. A result outside the signed 16-bit range, or NaN,
    // gives 0: 255 * 200 = 51000 gives 0, not its low byte 0x38.
    const scale_case_t cases[] = {
        {0x00C86432, {1.5f, 0.5f, 2.0f}, 0x002C3264},
        {0x00646464, {-1.0f, 0.0f, 1.0f}, 0x009C0064},
        {0x00FF0A7B, {0.999f, 0.7f, 1.0f}, 0x00FE067B},
        {0x000A0A0A, {-0.7f, -0.05f, 0.5f}, 0x00FA0005},
        {0x00FF0000, {200.0f, 1.0f, 1.0f}, 0x00000000},
        {0x00FFFFFF, {128.5f, -128.5f, 128.6f}, 0x00FF0100},
        {0x00010101, {32767.75f, 32769.0f, -32769.0f}, 0x00FF0000},
        {0x00010101, {nan, inf, -inf}, 0x00000000},
        {0x00FFFFFF, {huge, -huge, 1.0f}, 0x000000FF},
        {0xAB123456, {1.0f, 1.0f, 1.0f}, 0x00123456},
    };
    for (const scale_case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " by " << c.factors[0] << ", "
                                        << c.factors[1] << ", " << c.factors[2]);
        EXPECT_EQ(scale_rgb(c.color, c.factors), c.expected);
    }
}

TEST(SkyColor, FaceAverageLeavesOutFacesTwoAndThreeByFlag) {
    struct average_case_t {
        int32_t flags;
        uint32_t expected;
    };
    // Bits 2 and 4 each shift the average when set alone, but together they give the same colour
    // as no flags. Bits 1 and 8 have no effect, and -1, with every bit set, behaves like 6.
    const average_case_t cases[] = {
        {0, 0x00718FB1}, {2, 0x007A94B2}, {4, 0x006889AF},  {6, 0x00718FB1},
        {1, 0x00718FB1}, {8, 0x00718FB1}, {-1, 0x00718FB1},
    };
    for (const average_case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        EXPECT_EQ(cube_avg_rgb(sky_table[0].colors, c.flags), c.expected);
    }
}

} // namespace
