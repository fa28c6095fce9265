// svg.h - the picture of `ltx sky --svg`: a day of weather rows as plain SVG 1.1.
#pragma once

#include "weather.h"

#include <string>
#include <vector>

// Geometry of one column, in pixels from its top left corner: the sky above in sky_a,
// below in sky_b, and a band in the cloud colour across the middle at the cloud's alpha.
inline constexpr int SVG_MARGIN = 8;    // around the picture
inline constexpr int SVG_GAP = 8;       // between two columns
inline constexpr int SVG_HALF = 100;    // height of each half of the sky
inline constexpr int SVG_BAND_TOP = 90; // the band covers rows 90 to 110 of the column
inline constexpr int SVG_BAND_HEIGHT = 21;
inline constexpr int SVG_LABEL_HEIGHT = 40; // below the column: its label, its section
// The swatches of a column the palette has no colours for: inset from its sides, one
// under the other above the band.
inline constexpr int SVG_SWATCH_INSET = 8;
inline constexpr int SVG_SWATCH_TOP = 6; // the first swatch covers rows 6 to 29
inline constexpr int SVG_SWATCH_HEIGHT = 24;
inline constexpr int SVG_SWATCH_STEP = 28;

// The width of every column: room for the longest label or section name at about 7
// pixels a byte, at least 56.
int svg_column_width(const std::vector<weather_row_t>& rows);

// The picture as a whole SVG document, as wide as the window it is shown in (width 100%,
// its viewBox scaled to fit, so that a whole day is seen at once): one column a row from
// left to right, each a <g> whose <title> is the row's sky texture, with its label and
// its section's name below. A column whose sky texture is not in the palette is hatched
// grey, with a swatch for each of the hour's own sky_color, fog_color and sun_color that
// it has, in that order, each titled with its line's name and colour; a row without a
// cloud colour has no band. Fills are "#RRGGBB", a band's alpha its fill-opacity. Texts
// are escaped for XML, and bytes that XML cannot hold (not UTF-8, control bytes) become
// U+FFFD.
//   <g><title>sky\sky_9_cube</title>
//   <rect x="8" y="8" width="64" height="100" fill="#4C4B4D"/> ...
std::string weather_svg(const std::vector<weather_row_t>& rows);
