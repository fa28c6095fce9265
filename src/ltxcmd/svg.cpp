// The picture of `ltx sky --svg`. See svg.h.
#include "svg.h"

#include "json.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// The hatching of a column that the palette has no colours for.
const char HATCH[] =
    "<defs><pattern id=\"hatch\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(45)\"><rect width=\"8\" height=\"8\" fill=\"#DDDDDD\"/>"
    "<rect width=\"4\" height=\"8\" fill=\"#999999\"/></pattern></defs>\n";

// The entity of a byte that XML reserves, or null.
const char* xml_entity(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// Whether the UTF-8 sequence is one of the two characters XML never holds, U+FFFE and
// U+FFFF.
bool non_character(std::string_view sequence) {
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// `text` as XML character data or attribute text.
std::string xml_text(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8_sequence_length(text.substr(i));
        const auto byte = static_cast<unsigned char>(text[i]);
        if (length == 0 || (byte < 0x20 && byte != '\t') || non_character(text.substr(i, length))) {
            out += REPLACEMENT;
            i += length == 0 ? 1 : length;
        } else if (const char* entity = xml_entity(text[i])) {
            out += entity;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// A rectangle up to its end: <rect x="8" y="8" width="64" height="100" fill="#4D4B4D"
std::string rect_start(int x, int y, int width, int height, const std::string& fill) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" + fill +
           "\"";
}

// A rectangle: <rect x="8" y="8" width="64" height="100" fill="#4D4B4D"/>, `extra`
// attributes before the end.
std::string rect(int x, int y, int width, int height, const std::string& fill,
                 const std::string& extra = "") {
    return rect_start(x, y, width, height, fill) + extra + "/>";
}

// A text centred at `x` on the baseline `y`.
std::string centred_text(int x, int y, const std::string& text) {
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">" +
           xml_text(text) + "</text>\n";
}

// The swatches of a column at `x` whose sky the palette does not know, one for each of
// the hour's own colours that the row has, each in the place of its line.
std::string swatches(const weather_row_t& row, int x, int width) {
    const std::pair<const char*, std::optional<uint32_t>> colours[] = {
        {"sky_color", row.sky_color}, {"fog_color", row.fog_color}, {"sun_color", row.sun_color}};
    std::string out;
    int y = SVG_MARGIN + SVG_SWATCH_TOP;
    for (const auto& [name, colour] : colours) {
        if (colour) {
            const std::string fill = rgb_text(*colour);
            out += rect_start(x + SVG_SWATCH_INSET, y, width - 2 * SVG_SWATCH_INSET,
                              SVG_SWATCH_HEIGHT, fill) +
                   " stroke=\"#000000\"><title>" + name + " " + fill + "</title></rect>\n";
        }
        y += SVG_SWATCH_STEP;
    }
    return out;
}

// alpha / 255 with four decimals, or "1": 0x55 -> "0.3333".
std::string opacity_text(uint32_t alpha) {
    if (alpha >= 255)
        return "1";
    char text[8];
    std::snprintf(text, sizeof text, "0.%04u", static_cast<unsigned>((alpha * 10000 + 127) / 255));
    return text;
}

// The column of one row, its left edge at `x`.
std::string column(const weather_row_t& row, int x, int width) {
    const int top = SVG_MARGIN;
    std::string out = "<g><title>" + xml_text(row.sky_texture.value_or("")) + "</title>\n";
    if (row.sky_a && row.sky_b) {
        out += rect(x, top, width, SVG_HALF, rgb_text(*row.sky_a)) + "\n";
        out += rect(x, top + SVG_HALF, width, SVG_HALF, rgb_text(*row.sky_b)) + "\n";
    } else {
        out += rect(x, top, width, 2 * SVG_HALF, "url(#hatch)") + "\n";
        out += swatches(row, x, width);
    }
    if (row.clouds)
        out += rect(x, top + SVG_BAND_TOP, width, SVG_BAND_HEIGHT, rgb_text(*row.clouds),
                    " fill-opacity=\"" + opacity_text(*row.clouds >> 24) + "\"") +
               "\n";
    out += centred_text(x + width / 2, top + 2 * SVG_HALF + 16, row.label);
    out += centred_text(x + width / 2, top + 2 * SVG_HALF + 32, row.section);
    return out + "</g>\n";
}

} // namespace

int svg_column_width(const std::vector<weather_row_t>& rows) {
    size_t longest = 0;
    for (const weather_row_t& row : rows)
        longest = std::max({longest, row.label.size(), row.section.size()});
    return std::max(56, static_cast<int>(std::min<size_t>(longest, 1000)) * 7 + 8);
}

std::string weather_svg(const std::vector<weather_row_t>& rows) {
    const int width = svg_column_width(rows);
    const int count = static_cast<int>(rows.size());
    const int total_width = 2 * SVG_MARGIN + count * width + std::max(0, count - 1) * SVG_GAP;
    const int total_height = 2 * SVG_MARGIN + 2 * SVG_HALF + SVG_LABEL_HEIGHT;
    const std::string w = std::to_string(total_width), h = std::to_string(total_height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                      "width=\"100%\" viewBox=\"0 0 " +
                      w + " " + h + "\">\n";
    out += HATCH;
    out += rect(0, 0, total_width, total_height, "#FFFFFF") + "\n";
    out += "<g font-family=\"sans-serif\" font-size=\"12\" text-anchor=\"middle\" "
           "fill=\"#000000\">\n";
    for (int i = 0; i < count; ++i)
        out += column(rows[static_cast<size_t>(i)], SVG_MARGIN + i * (width + SVG_GAP), width);
    return out + "</g>\n</svg>\n";
}
