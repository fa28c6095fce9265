// The JSON string writer. See json.h.
#include "json.h"

#include <cstddef>

namespace {

// Turns a string of bytes into one JSON string that keeps each byte recoverable. At each position
// the writer asks the UTF-8 check how many bytes belong together, and that length picks the
// branch: a longer sequence is copied whole, a stray byte is escaped, and a single ASCII byte is
// tried against the short escapes before the control range.
const char HEX[] = "0123456789abcdef";

} // namespace

size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // E0 and F0 raise the lower bound against overlong forms; ED lowers the upper one against
        // surrogates, F4 against code points past U+10FFFF.
        if (first == 0xE0)
            low = 0xA0;
        if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut short by the end of the text returns 0 before a
    // byte past it is read.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

namespace {

// The escape of an ASCII byte, or null when it stands for itself.
const char* ascii_escape(char c) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

// "\u00XX" for a control byte, "\udcXX" for a byte outside valid UTF-8.
void append_unicode_escape(std::string& out, const char* prefix, unsigned char byte) {
    out += prefix;
    out += HEX[byte >> 4];
    out += HEX[byte & 0xF];
}

} // namespace

void json_append_string(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = utf8_sequence_length(text.substr(i));
        if (length == 0) {
            append_unicode_escape(out, "\\udc", byte);
            ++i;
        } else if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
        } else if (const char* escape = ascii_escape(text[i])) {
            out += escape;
            ++i;
        } else if (byte < 0x20) {
            append_unicode_escape(out, "\\u00", byte);
            ++i;
        } else {
            out += text[i++];
        }
    }
    out += '"';
}
