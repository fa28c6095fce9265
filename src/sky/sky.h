// sky.h - the sky texture palette: reference colours of the game's sky cube and cloud
// textures. Its outward face is the colour distance below; the tables, the name lookups
// and the other colour operations stay inside the module (sky_internal.h).
//
// A colour is a uint32_t holding four 8-bit channels, most significant first: alpha,
// red, green, blue (0xAARRGGBB). No operation reads the alpha byte. Nothing here keeps
// state or allocates; every function is pure and safe to call from any thread.
#pragma once

#include <cstdint>

// The squared redmean difference of two colours: with rmean = (r1 + r2) / 2 (remainder
// dropped) and the signed channel differences dr, dg, db,
//   ((512 + rmean) * dr * dr >> 8) + 4 * dg * dg + ((767 - rmean) * db * db >> 8).
// The square root is not taken, so the result orders pairs like the distance does but
// is not in channel units. Symmetric; 0 for equal channels; at most 584970
// (0x000000 against 0xFFFFFF). color_distance(0x00FF0000, 0x00000000) == 162308.
int32_t color_distance(uint32_t a, uint32_t b);
