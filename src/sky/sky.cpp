// The sky texture palette: its two tables and the colour operations on them.
#include "sky.h"

#include "platform.h"

namespace {

// The shift in this file is 16 for red, 8 for green and 0 for blue. Masking after the shift drops
// the channels above the wanted one, alpha included: for 0xFF718FB1 and shift 16 the shift leaves
// 0xFF71 and the mask 0x71.
uint32_t channel(uint32_t color, int shift) {
    return (color >> shift) & 0xFFu;
}

// The arguments are not masked here, so each must lie in 0..255; a larger one would spill its high
// bits into the channel above. Both callers keep to this: scale_channel returns a single byte, and
// an average of bytes is at most 255.
uint32_t pack_rgb(uint32_t r, uint32_t g, uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

// c * k truncated toward zero, modulo 256 when within -32768..32767, else 0. The double
// product of an 8-bit value and a float is exact, and the range test comes before the
// conversion so that no out-of-range or NaN value is ever converted to an integer.
uint32_t scale_channel(uint32_t c, float k) {
    // In float arithmetic a product just below a whole number could be rounded up to it, and the
    // truncation below would then give one more than the exact product does.
    const double product = static_cast<double>(c) * static_cast<double>(k);
    // The range test is negated because every comparison with NaN is false: written as "product <=
    // -32769.0 || product >= 32768.0" it would let NaN through to the cast. The bounds apply to
    // the value before truncation, so -32768.5 passes and becomes -32768, while 32768.0 itself is
    // refused. Infinities are refused too.
    if (!(product > -32769.0 && product < 32768.0))
        return 0;
    // The cast drops the fraction toward zero, so -100.7 becomes -100, where std::floor would give
    // -101.
    const int32_t t = static_cast<int32_t>(product);
    // Conversion to unsigned is modulo 2^32, a multiple of 256, so the low byte is the value
    // modulo 256 for negative numbers too: -100 becomes 0xFFFFFF9C and then 0x9C, and 300 becomes
    // 0x2C.
    return static_cast<uint32_t>(t) & 0xFFu;
}

} // namespace

// One row per texture; each group of six face colours on a line of its own.
// clang-format off
const sky_entry_t sky_table[] = {
    {"sky\\sky_blue_cube", // 0
     {0xFF718FB1, 0xFF718FB1, 0xFF4475AA, 0xFFA1ABBA, 0xFF718FB1, 0xFF718FB1,
      0xFF83888D, 0xFF83888D, 0xFF707A83, 0xFF98999C, 0xFF83888D, 0xFF83888D}},
    {"sky\\sky_dark_cube", // 1
     {0xFF000000, 0xFF000000, 0xFF000000, 0xFF494949, 0xFF000000, 0xFF000000,
      0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E}},
    {"sky\\sky_night_cube", // 2
     {0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34,
      0xFF414041, 0xFF414041, 0xFF414041, 0xFF414041, 0xFF414041, 0xFF414041}},
    {"sky\\sky_blue_cube", // 3
     {0xFF7290B2, 0xFF7290B2, 0xFF4475AA, 0xFFA1ABBA, 0xFF7290B2, 0xFF7290B2,
      0xFF83888D, 0xFF83888D, 0xFF707A83, 0xFF98999C, 0xFF83888D, 0xFF83888D}},
    {"sky\\sky_dark_cube", // 4
     {0xFF000000, 0xFF000000, 0xFF000000, 0xFF494949, 0xFF000000, 0xFF000000,
      0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E, 0xFF3E3F3E}},
    {"sky\\sky_night_cube", // 5
     {0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34, 0xFF2C2C34,
      0xFF414041, 0xFF414041, 0xFF414041, 0xFF414041, 0xFF414041, 0xFF414041}},
    {"sky\\sky_10_cube", // 6
     {0xFF707291, 0xFF73728B, 0xFF7E7DA2, 0xFF6D7181, 0xFF81808F, 0xFF686A91,
      0xFF76777D, 0xFF77787D, 0xFF808089, 0xFF707074, 0xFF868689, 0xFF6C6D75}},
    {"sky\\sky_11_cube", // 7
     {0xFF79808F, 0xFF6D7280, 0xFF858A99, 0xFF566173, 0xFF6F7584, 0xFF707785,
      0xFF7A818F, 0xFF6E7481, 0xFF878C9A, 0xFF586275, 0xFF707684, 0xFF747A88}},
    {"sky\\sky_11_dx9_cube", // 8
     {0xFF717684, 0xFF7F8695, 0xFF8C919F, 0xFF566173, 0xFF737987, 0xFF767D8B,
      0xFF737885, 0xFF808695, 0xFF8E93A0, 0xFF596375, 0xFF747A87, 0xFF7A808D}},
    {"sky\\sky_13_cube", // 9
     {0xFF838381, 0xFF737372, 0xFF828382, 0xFF5E605E, 0xFF8A8A88, 0xFF888987,
      0xFF848583, 0xFF757674, 0xFF8A8B89, 0xFF60605F, 0xFF898987, 0xFF878885}},
    {"sky\\sky_13_cube_night", // 10
     {0xFF25252E, 0xFF2C2B33, 0xFF292931, 0xFF15151B, 0xFF2C2C34, 0xFF2D2D35,
      0xFF2C2C33, 0xFF2D2D34, 0xFF33333B, 0xFF15151C, 0xFF2E2D35, 0xFF303038}},
    {"sky\\sky_14_cube", // 11
     {0xFF101015, 0xFF15151C, 0xFF1B1A25, 0xFF0A0A0D, 0xFF0F0F17, 0xFF1C1C21,
      0xFF16151B, 0xFF1F1E25, 0xFF22212A, 0xFF0C0D10, 0xFF121219, 0xFF2A2930}},
    {"sky\\sky_17_cube", // 12
     {0xFF5F6075, 0xFF856E78, 0xFF6F7084, 0xFF54576D, 0xFF707284, 0xFF685F70,
      0xFF636368, 0xFF767274, 0xFF6D6D72, 0xFF57575C, 0xFF717175, 0xFF656467}},
    {"sky\\sky_18_cube", // 13
     {0xFF6E6D79, 0xFF979196, 0xFF9492A1, 0xFF6B6A6D, 0xFF6E6C78, 0xFF98949D,
      0xFF706F7B, 0xFF999398, 0xFF93919F, 0xFF6D6A6F, 0xFF706E79, 0xFF98959D}},
    {"sky\\sky_19_cube", // 14
     {0xFF7683A0, 0xFF9EA7BC, 0xFF798199, 0xFF7B808C, 0xFF818494, 0xFF858EA6,
      0xFF7C8089, 0xFFA2A5AB, 0xFF7C7F86, 0xFF7B7F83, 0xFF818287, 0xFF898C93}},
    {"sky\\sky_1_cube", // 15
     {0xFF91919B, 0xFF8A8A91, 0xFF7E7F8B, 0xFF575B63, 0xFF9D9DA6, 0xFF7F818C,
      0xFF92929C, 0xFF8D8C94, 0xFF83848F, 0xFF5D6067, 0xFF9D9CA5, 0xFF85858F}},
    {"sky\\sky_20_cube", // 16
     {0xFF634D47, 0xFF967758, 0xFF594C4A, 0xFF735C49, 0xFF8C755E, 0xFF8F7360,
      0xFF978075, 0xFFC6A786, 0xFF8E7E78, 0xFF111111, 0xFFBDA58A, 0xFFBB9E89}},
    {"sky\\sky_20_dx9_cube", // 17
     {0xFF967758, 0xFF634D47, 0xFF594C4A, 0xFF735C49, 0xFF8C755E, 0xFF8F7360,
      0xFF9C7D5E, 0xFF6D564C, 0xFF60504B, 0xFF785E4A, 0xFF937B61, 0xFF8F7461}},
    {"sky\\sky_21_cube", // 18
     {0xFF3E3E3E, 0xFF393A3A, 0xFF363739, 0xFF4E4D46, 0xFF3D3D3D, 0xFF363737,
      0xFF3F3F3F, 0xFF3A3B3B, 0xFF353638, 0xFF4D4C47, 0xFF3F3E3E, 0xFF373838}},
    {"sky\\sky_21_dx9_cube", // 19
     {0xFF949897, 0xFF9B9D99, 0xFF8E9396, 0xFFADAE9C, 0xFF9A9B97, 0xFF909493,
      0xFF969997, 0xFF9C9D99, 0xFF8D9194, 0xFFADAD9E, 0xFF9A9C97, 0xFF919492}},
    {"sky\\sky_22_cube", // 20
     {0xFFA6826E, 0xFFBC8B67, 0xFFAFA097, 0xFFB27252, 0xFFB08D70, 0xFFB98F74,
      0xFFA98570, 0xFFBB8B68, 0xFFB0A096, 0xFFB37352, 0xFFB08C71, 0xFFB88F74}},
    {"sky\\sky_22_dx9_cube", // 21
     {0xFFBC8B67, 0xFFA6826E, 0xFFAFA097, 0xFFB27252, 0xFFB08D70, 0xFFB98F74,
      0xFFBB8B68, 0xFFA98570, 0xFFB0A096, 0xFFB37352, 0xFFB08C71, 0xFFB88F74}},
    {"sky\\sky_23_cube", // 22
     {0xFFC9D3E2, 0xFFC9D3E2, 0xFFC9D3E2, 0xFFC9D3E2, 0xFFC9D3E2, 0xFFC9D3E2,
      0xFF9C9C9C, 0xFF9C9C9C, 0xFF9C9C9C, 0xFF9C9C9C, 0xFF9C9C9C, 0xFF9C9C9C}},
    {"sky\\sky_24_cube", // 23
     {0xFF727488, 0xFF887D85, 0xFF444A67, 0xFF524C5A, 0xFF72758B, 0xFF69687B,
      0xFF727377, 0xFF7E7B7D, 0xFF4E4F55, 0xFF555355, 0xFF727277, 0xFF6B6B6E}},
    {"sky\\sky_25_cube", // 24
     {0xFF2D2D2E, 0xFF2D2D2C, 0xFF302E2F, 0xFF1E1D20, 0xFF2C2C2C, 0xFF2F2E30,
      0xFF2D2C2D, 0xFF2E2D2D, 0xFF2F2E2F, 0xFF202021, 0xFF2D2C2C, 0xFF2F2E30}},
    {"sky\\sky_2_cube", // 25
     {0xFF727488, 0xFF887D85, 0xFF444A67, 0xFF524C5A, 0xFF72758B, 0xFF69687B,
      0xFF727377, 0xFF7E7B7D, 0xFF4E4F55, 0xFF555355, 0xFF727277, 0xFF6B6B6E}},
    {"sky\\sky_3_cube", // 26
     {0xFF667192, 0xFF6F7590, 0xFF576185, 0xFF5E5D6A, 0xFF717995, 0xFF626888,
      0xFF6C6F76, 0xFF73747A, 0xFF5D6068, 0xFF606063, 0xFF74767C, 0xFF66686F}},
    {"sky\\sky_3_cube_or", // 27
     {0xFF614D53, 0xFF6C524F, 0xFF513C42, 0xFF5E3C24, 0xFF6D5655, 0xFF5D4445,
      0xFF614E53, 0xFF6D5452, 0xFF523D43, 0xFF60402C, 0xFF6C5656, 0xFF5F4646}},
    {"sky\\sky_3_dx9_cube", // 28
     {0xFF6A7295, 0xFF5F6D9A, 0xFF4F5D8C, 0xFF5A5B6D, 0xFF6B769B, 0xFF5B648E,
      0xFF6F7179, 0xFF686C76, 0xFF595C68, 0xFF5E5E63, 0xFF70737C, 0xFF63646E}},
    {"sky\\sky_5_cube", // 29
     {0xFF4F4C48, 0xFF595651, 0xFF595757, 0xFF454039, 0xFF524F4A, 0xFF5E5A56,
      0xFF514E4A, 0xFF5A5652, 0xFF575656, 0xFF4B453D, 0xFF54514D, 0xFF5F5B56}},
    {"sky\\sky_6_cube", // 30
     {0xFF617597, 0xFF788094, 0xFF637394, 0xFF4F4E60, 0xFF62799A, 0xFF656A7F,
      0xFF6C7179, 0xFF787A7E, 0xFF6C7078, 0xFF555559, 0xFF6E737B, 0xFF696A6F}},
    {"sky\\sky_6_dx9_cube", // 31
     {0xFF848BA7, 0xFF677DAC, 0xFF6A7BA8, 0xFF57556D, 0xFF6882B0, 0xFF6E738F,
      0xFF84858C, 0xFF757B85, 0xFF757984, 0xFF5F5E63, 0xFF777D88, 0xFF73747B}},
    {"sky\\sky_7_cube", // 32
     {0xFF7585A4, 0xFF7A7A85, 0xFF81879D, 0xFF6B717B, 0xFF797C8D, 0xFF818798,
      0xFF7D8189, 0xFF78787A, 0xFF84858A, 0xFF6D6E70, 0xFF797A7E, 0xFF838488}},
    {"sky\\sky_7_dx9_cube", // 33
     {0xFF7A7A85, 0xFF7585A4, 0xFF81879D, 0xFF6B717B, 0xFF797C8D, 0xFF818798,
      0xFF80808A, 0xFF7785A2, 0xFF82879C, 0xFF6B6F79, 0xFF797D8D, 0xFF828797}},
    {"sky\\sky_8_cube", // 34
     {0xFF7B8096, 0xFF707281, 0xFF7F87A2, 0xFF52576A, 0xFF828394, 0xFF6E7389,
      0xFF7B8096, 0xFF737584, 0xFF8187A2, 0xFF5B5E6E, 0xFF808292, 0xFF73778D}},
    {"sky\\sky_9_cube", // 35
     {0xFF555355, 0xFF52504F, 0xFF565254, 0xFF2B2D31, 0xFF4F4D4F, 0xFF565558,
      0xFF555455, 0xFF565353, 0xFF575355, 0xFF323335, 0xFF525051, 0xFF575659}},
    {"sky\\sky_black", // 36
     {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
      0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
    {"sky\\sky_yantar_cube", // 37
     {0xFF3F403F, 0xFF3B3D3E, 0xFF3A3B3E, 0xFF474742, 0xFF3F3F3E, 0xFF3A3B3C,
      0xFF5D5C5E, 0xFF5D5C5C, 0xFF575556, 0xFF394042, 0xFF5A595A, 0xFF5F5F61}},
};
// clang-format on

const texture_entry_t texture_table[] = {
    {"sky\\sky_oblaka", 0x555D595B},           // 0
    {"sky\\sky_oblaka2", 0xFF92A4D0},          // 1
    {"sky\\sky_night_up", 0xF8221D1D},         // 2
    {"sky\\sky_oblaka_cs", 0x2D625D5F},        // 3
    {"sky\\sky_oblaka_cs_darker", 0xFF404040}, // 4
    {"sky\\sky_tuchi", 0x8C918F91},            // 5
    {"sky\\sky_neutral", 0xFF000000},          // 6
};

int32_t get_sky_index(const char* name) {
    // The upward order decides between repeated names: "sky\\sky_dark_cube" stands in rows 1 and
    // 4, and a downward scan would return 4 instead of 1. The bound is the header's constant, so a
    // row added to the table needs SKY_TABLE_ROWS raised with it.
    for (int32_t i = 0; i < SKY_TABLE_ROWS; ++i)
        if (plat_strcmpi(sky_table[i].name, name) == 0)
            return i;
    // No row has a negative index, so a caller must test for -1 before indexing the table with the
    // result.
    return -1;
}

// The same scan over the cloud textures. The two kinds of index are not interchangeable: 0 here is
// "sky\\sky_oblaka", but in sky_table it is "sky\\sky_blue_cube". No name occurs twice in this
// table, so the order of the scan does not affect the result.
int32_t get_texture_index(const char* name) {
    for (int32_t i = 0; i < TEXTURE_TABLE_ROWS; ++i)
        if (plat_strcmpi(texture_table[i].name, name) == 0)
            return i;
    return -1;
}

// Red weighs more and blue less as the mean red grows, while green's weight is fixed. For
// 0x00FF0000 against 0, rmean is 127 and dr is 255, so the red term is 639 * 65025 = 41550975,
// which the shift reduces to 162308; the other two terms are 0.
int32_t color_distance(uint32_t a, uint32_t b) {
    // The channels are made signed before they are subtracted; as uint32_t, 0x10 - 0x20 would wrap
    // to a huge value instead of giving -16.
    const int32_t r1 = static_cast<int32_t>(channel(a, 16));
    const int32_t r2 = static_cast<int32_t>(channel(b, 16));
    // The mean of two bytes stays in 0..255, which keeps both weights, 512 + rmean and 767 -
    // rmean, within 512..767 and so positive.
    const int32_t rmean = (r1 + r2) / 2;
    // The sign of each difference disappears when it is squared, and rmean uses a sum, so swapping
    // the two colours changes nothing.
    const int32_t dr = r1 - r2;
    const int32_t dg = static_cast<int32_t>(channel(a, 8)) - static_cast<int32_t>(channel(b, 8));
    const int32_t db = static_cast<int32_t>(channel(a, 0)) - static_cast<int32_t>(channel(b, 0));
    // Each product is at most 767 * 255 * 255 and never negative, so it fits and the
    // shift is a plain division by 256.
    return (((512 + rmean) * dr * dr) >> 8) + 4 * dg * dg + (((767 - rmean) * db * db) >> 8);
}

// `factors` must point to three floats. Each channel is reduced to a byte before packing, so one
// that wraps cannot disturb its neighbours: 0xFF718FB1 with factors 1, 0.5 and 2 gives 0x71, 0x47
// (71.5 truncated) and 0x62 (354 - 256), packed as 0x00714762.
uint32_t scale_rgb(uint32_t color, const float* factors) {
    return pack_rgb(scale_channel(channel(color, 16), factors[0]),
                    scale_channel(channel(color, 8), factors[1]),
                    scale_channel(channel(color, 0), factors[2]));
}

// A sky_entry_t holds two groups, so its `colors` gives the average of the first and `colors + 6`
// that of the second.
uint32_t cube_avg_rgb(const uint32_t* faces, int32_t flags) {
    // The flag values do not follow the face numbers: value 2 belongs to face 2 but value 4 to
    // face 3, so a test with 1 << face would pick the wrong bits.
    const bool skip2 = (flags & 2) != 0;
    const bool skip3 = (flags & 4) != 0;
    // The channels are summed apart so that no carry passes from one to the next; each sum is at
    // most 6 * 255 = 1530.
    uint32_t r = 0, g = 0, b = 0;
    for (int face = 0; face < 6; ++face) {
        if ((face == 2 && skip2) || (face == 3 && skip3))
            continue;
        r += channel(faces[face], 16);
        g += channel(faces[face], 8);
        b += channel(faces[face], 0);
    }
    // This must count exactly the faces that the loop kept, so a change to the skipping test needs
    // the same change here. At least four faces remain, so the divisor is never zero.
    const uint32_t count = 6u - (skip2 ? 1u : 0u) - (skip3 ? 1u : 0u);
    // For the first six colours of sky_table row 0 and flags 2, the sums without face 2 are 613,
    // 743 and 894; divided by 5 they give 122, 148 and 178, packed as 0x007A94B2.
    return pack_rgb(r / count, g / count, b / count);
}
