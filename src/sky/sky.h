// sky.h - the sky texture palette: reference colours of the game's sky cube and cloud
// textures, their lookups by name and the colour operations on them.
//
// A colour is a uint32_t holding four 8-bit channels, most significant first: alpha,
// red, green, blue (0xAARRGGBB). No operation reads the alpha byte. Nothing here keeps
// state or allocates; every function is pure and safe to call from any thread.
#pragma once

#include <cstdint>

inline constexpr int32_t SKY_TABLE_ROWS = 38;
inline constexpr int32_t TEXTURE_TABLE_ROWS = 7;
inline constexpr int32_t SKY_CUBE_COLORS = 12;

// One sky cube texture. `colors` holds two groups of six face colours, 0-5 and 6-11,
// face by face in the same order; each group is what cube_avg_rgb takes.
struct sky_entry_t {
    const char* name; // "sky\\" and the texture's file name; static text
    uint32_t colors[SKY_CUBE_COLORS];
};

// One cloud texture and its colour (alpha bytes vary from row to row).
struct texture_entry_t {
    const char* name; // static text, as in sky_entry_t
    uint32_t color;
};

// The fixed tables, in their game order. Rows 3-5 of sky_table repeat the names of rows
// 0-2 and can never be found by name; they are kept because later indices count them.
extern const sky_entry_t sky_table[SKY_TABLE_ROWS];
extern const texture_entry_t texture_table[TEXTURE_TABLE_ROWS];

// The index of the first row of sky_table / texture_table whose whole name equals `name`
// ignoring the case of ASCII letters only; -1 when none does. `name` must not be null.
// get_sky_index("SKY\\SKY_BLUE_CUBE") == 0; get_sky_index("sky/sky_blue_cube") == -1.
int32_t get_sky_index(const char* name);
int32_t get_texture_index(const char* name);

// The squared redmean difference of two colours: with rmean = (r1 + r2) / 2 (remainder
// dropped) and the signed channel differences dr, dg, db,
//   ((512 + rmean) * dr * dr >> 8) + 4 * dg * dg + ((767 - rmean) * db * db >> 8).
// The square root is not taken, so the result orders pairs like the distance does but
// is not in channel units. Symmetric; 0 for equal channels; at most 584970
// (0x000000 against 0xFFFFFF). color_distance(0x00FF0000, 0x00000000) == 162308.
int32_t color_distance(uint32_t a, uint32_t b);

// Scales red, green and blue by factors[0], factors[1] and factors[2]. Each channel
// becomes the exact product truncated toward zero, taken modulo 256 when it lies in
// -32768..32767, else 0 (also for a product that is not a number). No clamping:
// 0xC8 * 1.5 gives 0x2C, 0x64 * -1 gives 0x9C, 0xFF * 200 gives 0x00.
// The alpha byte of the result is 0.
uint32_t scale_rgb(uint32_t color, const float* factors);

// Per-channel average of six face colours faces[0..5], remainder dropped. Flag bit 2
// leaves face 2 out, bit 4 leaves face 3 out; other bits are ignored. The divisor is the
// number of faces kept (6, 5 or 4). The alpha byte of the result is 0.
uint32_t cube_avg_rgb(const uint32_t* faces, int32_t flags);
