// The answers of `ltx sky`. See weather.h.
#include "weather.h"

#include "json.h"
#include "sky.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace {

// Turns sections of the loaded database into weather rows and rows into text or JSON. weather_rows
// and cycle_rows pick the sections, and both pass them to weather_row, which looks the texture
// names up in the palette tables and scales their colours by the factors that read_factors parses.
// weather_text and weather_json work on finished rows alone and need neither the database nor the
// palette. match_text goes the other way, from a colour to the palette's textures, using the same
// group_color with factors of 1.
const float UNSCALED[3] = {1.0f, 1.0f, 1.0f};

// The value of the section's line `name`, own or inherited: none without the line, ""
// for a line without a value.
std::optional<std::string> line_value(ltx_sect_t* sect, const char* name) {
    const ltx_line_t* line = ltx_find_line(sect, name);
    if (!line)
        return std::nullopt;
    // The difference between no line and an empty value shows in JSON as null against ""; the text
    // answer prints "-" for both.
    return line->value ? std::string(line->value, line->value_len) : std::string();
}

// The result points into the bytes of `text`, so it lives no longer than they do. Text of white
// space alone gives an empty view, which read_colour_field rejects.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && ltx_is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && ltx_is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// `field` of a colour as a whole, white space around it aside, read as a float: false when
// it is not one number or lies beyond single precision. A sign may lead, "+" as well as
// "-". Unlike the adjuster's strict reading of values, "inf" and "nan" are read as the
// floats they name.
bool read_colour_field(std::string_view field, float& number) {
    field = trimmed(field);
    // std::from_chars takes a leading minus but no plus, so one plus is dropped first. "+-1" keeps
    // its plus and fails, "++1" still has one left and fails, and so does a lone "+".
    if (field.size() > 1 && field[0] == '+' && field[1] != '-')
        field.remove_prefix(1);
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, number);
    // Stopping before the end means trailing characters, so "1x" and "1 2" are refused; a number
    // out of range, such as 1e99, arrives as an error.
    return error == std::errc() && stop == end && !field.empty();
}

// The sky colour of one group of six faces, scaled.
uint32_t group_color(const uint32_t* faces, const float factors[3]) {
    return scale_rgb(cube_avg_rgb(faces, 0), factors);
}

// The factors of the section's line `name`, or 1, 1, 1.
void factors_of(ltx_sect_t* sect, const char* name, float factors[3]) {
    // read_factors leaves its array alone on failure, and weather_row passes one that is not
    // initialised, so the default has to be filled in here.
    if (!read_factors(ltx_find_line(sect, name), factors))
        std::copy(UNSCALED, UNSCALED + 3, factors);
}

// The hour's own colour of the section's line `name`, or none without three numbers.
std::optional<uint32_t> own_color(ltx_sect_t* sect, const char* name) {
    float numbers[3];
    if (!read_factors(ltx_find_line(sect, name), numbers))
        return std::nullopt;
    return unit_rgb(numbers);
}

// One number from 0 to 1 as a byte, for unit_rgb.
uint32_t unit_byte(float number) {
    const double scaled = static_cast<double>(number) * 255.0;
    // A comparison with NaN is false, hence the negated form. Both bounds are settled before the
    // cast, because converting NaN or an out-of-range double to uint32_t is undefined. In between,
    // 0.5 gives 127.5 + 0.5 = 128, or 0x80.
    if (!(scaled > 0.0)) // NaN too
        return 0;
    return scaled >= 255.0 ? 255u : static_cast<uint32_t>(scaled + 0.5);
}

// A field of the text answer: the text, or "-" for none and for an empty one.
std::string text_field(const std::optional<std::string>& text) {
    return text && !text->empty() ? *text : "-";
}

void append_json_text(std::string& out, const std::optional<std::string>& text) {
    if (text)
        json_append_string(out, *text);
    else
        out += "null";
}

// Carries absence through the formatting, so that a missing colour can still become "-" or null
// later.
std::optional<std::string> rgb_of(const std::optional<uint32_t>& color) {
    return color ? std::optional(rgb_text(*color)) : std::nullopt;
}

std::optional<std::string> argb_of(const std::optional<uint32_t>& color) {
    return color ? std::optional(argb_text(*color)) : std::nullopt;
}

std::string row_json(const weather_row_t& row) {
    // The order here is the order of the output. The names are written without escaping, so a new
    // one must not need any.
    const std::pair<const char*, std::optional<std::string>> members[] = {
        {"label", row.label},
        {"section", row.section},
        {"sky_texture", row.sky_texture},
        {"sky_a", rgb_of(row.sky_a)},
        {"sky_b", rgb_of(row.sky_b)},
        {"clouds_texture", row.clouds_texture},
        {"clouds", argb_of(row.clouds)},
        {"sky_color", rgb_of(row.sky_color)},
        {"fog_color", rgb_of(row.fog_color)},
        {"sun_color", rgb_of(row.sun_color)},
    };
    std::string out = "{";
    for (const auto& [name, text] : members) {
        // Only the opening bracket is there before the first member, so a length of 1 means no
        // comma yet.
        if (out.size() > 1)
            out += ',';
        out.append("\"").append(name).append("\":");
        append_json_text(out, text);
    }
    return out + "}";
}

// One texture for match_text.
struct match_t {
    int32_t row;
    uint32_t color;
    int32_t distance;
};

} // namespace

bool read_factors(const ltx_line_t* line, float factors[3]) {
    if (!line || !line->value)
        return false;
    std::string_view rest(line->value, line->value_len);
    // Numbers collect in a local array, so a bad third field cannot leave the caller with two new
    // factors and an old one.
    float read[3];
    for (float& number : read) {
        const size_t comma = rest.find(',');
        if (!read_colour_field(rest.substr(0, comma), number))
            return false;
        // Once the commas run out the rest is empty, and an empty field fails: "1, 1" is refused
        // on the third round. Fields after the third are not looked at.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    std::copy(read, read + 3, factors);
    return true;
}

weather_row_t weather_row(const std::string& label, ltx_sect_t* sect) {
    weather_row_t row;
    row.label = label;
    row.section = sect->name;
    row.sky_texture = line_value(sect, "sky_texture");
    row.clouds_texture = line_value(sect, "clouds_texture");
    // A negative index stands for a texture that the palette lacks; the colours then stay unset.
    const int32_t sky = row.sky_texture ? get_sky_index(row.sky_texture->c_str()) : -1;
    if (sky >= 0) {
        float factors[3];
        factors_of(sect, "sky_color", factors);
        row.sky_a = group_color(sky_table[sky].colors, factors);
        row.sky_b = group_color(sky_table[sky].colors + 6, factors);
    }
    const int32_t clouds = row.clouds_texture ? get_texture_index(row.clouds_texture->c_str()) : -1;
    if (clouds >= 0) {
        float factors[3];
        factors_of(sect, "clouds_color", factors);
        const uint32_t color = texture_table[clouds].color;
        row.clouds = (color & 0xFF000000u) | scale_rgb(color, factors);
    }
    // These are read whether or not the palette knows the textures. sky_color thus serves twice:
    // with fewer than three numbers it scales the palette by 1, 1, 1 but gives no colour here.
    row.sky_color = own_color(sect, "sky_color");
    row.fog_color = own_color(sect, "fog_color");
    row.sun_color = own_color(sect, "sun_color");
    return row;
}

uint32_t unit_rgb(const float numbers[3]) {
    // unit_byte returns at most 255, so no component spills into its neighbour.
    return unit_byte(numbers[0]) << 16 | unit_byte(numbers[1]) << 8 | unit_byte(numbers[2]);
}

std::vector<weather_row_t> weather_rows(ltx_data_t* data) {
    std::vector<weather_row_t> rows;
    for (uint32_t i = 0; i < data->sect_count; ++i) {
        ltx_sect_t* sect = data->ordered_sects[i];
        if (ltx_find_line(sect, "sky_texture"))
            rows.push_back(weather_row(sect->name, sect));
    }
    return rows;
}

std::vector<weather_row_t> cycle_rows(ltx_data_t* data, const ltx_sect_t* cycle) {
    std::vector<weather_row_t> rows;
    for (uint16_t i = 0; i < cycle->line_count; ++i) {
        const ltx_line_t* line = cycle->ordered_lines[i];
        // Lines without a value or naming no section are passed over silently. A section named by
        // two lines gives two rows, each under its own label.
        ltx_sect_t* sect = line->value ? ltx_find_sect(data, line->value) : nullptr;
        if (sect && ltx_find_line(sect, "sky_texture"))
            rows.push_back(weather_row(std::string(line->name, line->name_len), sect));
    }
    return rows;
}

std::string weather_text(const std::vector<weather_row_t>& rows) {
    std::string out;
    for (const weather_row_t& row : rows) {
        const std::string fields[] = {row.label,
                                      row.section,
                                      text_field(row.sky_texture),
                                      text_field(rgb_of(row.sky_a)),
                                      text_field(rgb_of(row.sky_b)),
                                      text_field(row.clouds_texture),
                                      text_field(argb_of(row.clouds))};
        for (const std::string& field : fields) {
            // The loop variable is a reference into the array, so its address tells the first
            // field, which gets no blank before it.
            if (&field != fields)
                out += ' ';
            out += field;
        }
        out += '\n';
    }
    return out;
}

std::string weather_json(const std::vector<weather_row_t>& rows) {
    std::string out = "[";
    for (const weather_row_t& row : rows) {
        if (out.size() > 1)
            out += ',';
        out += row_json(row);
    }
    return out + "]\n";
}

std::string rgb_text(uint32_t color) {
    // Room for "#", six digits and the terminator. The mask keeps it to six: 0x555D595B prints as
    // "#5D595B".
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    return text;
}

std::string argb_text(uint32_t color) {
    char text[10];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(color));
    return text;
}

std::string match_text(uint32_t color) {
    std::vector<match_t> matches;
    for (int32_t row = 0; row < SKY_TABLE_ROWS; ++row) {
        if (get_sky_index(sky_table[row].name) != row)
            continue; // a repeated name: its first row stands for it
        // Only the first six faces count towards the likeness; the second group is not compared.
        const uint32_t sky_a = group_color(sky_table[row].colors, UNSCALED);
        matches.push_back({row, sky_a, color_distance(color, sky_a)});
    }
    // Matches were added in table order, and a stable sort keeps that order among equal distances.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const match_t& a, const match_t& b) { return a.distance < b.distance; });
    std::string out;
    for (const match_t& match : matches)
        out.append(sky_table[match.row].name)
            .append(" ")
            .append(rgb_text(match.color))
            .append(" ")
            .append(std::to_string(match.distance))
            .append("\n");
    return out;
}
