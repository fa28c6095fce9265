// weather.h - the answers of `ltx sky`: a day of weather sections read through the sky
// texture palette (sky.h), and the palette's textures ordered by their likeness to a
// colour. Every function here is pure: it reads the completed database and the palette.
#pragma once

#include "ltx.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One weather section as the palette sees it. Texts are the values of the section's lines,
// own or inherited; a line without a value gives "". A colour is 0x00RRGGBB, the cloud
// colour 0xAARRGGBB.
struct weather_row_t {
    std::string label;                         // the hour of a cycle, else the section's name
    std::string section;                       // the weather section
    std::optional<std::string> sky_texture;    // sky_texture; always there for a row
    std::optional<std::string> clouds_texture; // clouds_texture, or none without that line
    std::optional<uint32_t> sky_a;             // none when the palette lacks the sky texture
    std::optional<uint32_t> sky_b;             // as sky_a
    std::optional<uint32_t> clouds;            // none without a cloud texture of the palette
    std::optional<uint32_t> sky_color;         // the hour's own colours (unit_rgb of the
    std::optional<uint32_t> fog_color;         // line's first three numbers), none without
    std::optional<uint32_t> sun_color;         // the line or three numbers in it
};

// The row of the section `sect`, which has a sky_texture line, under `label`:
//   sky_a  scale_rgb(cube_avg_rgb(colours 0-5, 0), sky_color), sky_b the same of 6-11;
//   clouds texture_table's colour scaled by the first three numbers of clouds_color, with
//          that colour's alpha;
//   sky_color, fog_color, sun_color  unit_rgb of the line's three numbers (read_factors).
// Factors missing, or fewer than three numbers, are 1, 1, 1 (see read_factors).
weather_row_t weather_row(const std::string& label, ltx_sect_t* sect);

// The rows of the whole database: every inserted section with a sky_texture line, own or
// inherited, in load order, each labelled with its name.
std::vector<weather_row_t> weather_rows(ltx_data_t* data);

// The rows of a cycle: for each line of `cycle`, in its line order, whose value names an
// inserted section with a sky_texture line, that section labelled with the line's name.
//   [cycle]  01:00:00 = w01   ->   a row "01:00:00" of the section w01
std::vector<weather_row_t> cycle_rows(ltx_data_t* data, const ltx_sect_t* cycle);

// The three factors of `line`'s value "R, G, B[, ...]": its first three comma-separated
// fields, each a number (decimal, exponent allowed, "inf" and "nan" too; a sign may lead;
// white space around it) read as single precision. False, with `factors` untouched, when the line is null or has no value
// or fewer than three such numbers.
//   "0.5 , 1,2, 0.7"  ->  0.5, 1, 2;   "1, 1"  ->  false;   "1, x, 1"  ->  false
bool read_factors(const ltx_line_t* line, float factors[3]);

// 0x00RRGGBB of three numbers from 0 to 1, each times 255, rounded to the nearest and
// clamped to 0..255; NaN gives 0. Unlike the palette's scaling nothing wraps around:
//   0.8, 0.8, 1.0  ->  0xCCCCFF;   1.2, 0.9, -0.1  ->  0xFFE600
uint32_t unit_rgb(const float numbers[3]);

// One row a line, fields separated by one blank, "-" for a text or colour there is none
// of (and for an empty texture name, so that no field is empty):
//   "01:00:00 w01 sky\sky_9_cube #4C4B4D #4F4D4F sky\sky_oblaka #555D595B\n"
std::string weather_text(const std::vector<weather_row_t>& rows);

// The rows as one JSON array and a line end, null for "-" (an empty name stays ""), and
// after them the hour's own colours, which the text leaves out, null for none:
//   [{"label":"01:00:00","section":"w01","sky_texture":"sky\\sky_9_cube",
//     "sky_a":"#4C4B4D","sky_b":"#4F4D4F","clouds_texture":null,"clouds":null,
//     "sky_color":"#FFFFFF","fog_color":null,"sun_color":null}]
std::string weather_json(const std::vector<weather_row_t>& rows);

// "#RRGGBB" of the low three bytes of `color`; "#AARRGGBB" of all four.
std::string rgb_text(uint32_t color);
std::string argb_text(uint32_t color);

// The palette's sky textures, each name once (its first row), from the nearest to the
// farthest by color_distance between `color` and the texture's sky_a at factors 1, 1, 1;
// equal distances in table order. One "TEXTURE #RRGGBB DISTANCE" a line.
std::string match_text(uint32_t color);
