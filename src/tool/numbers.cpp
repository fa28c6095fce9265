// Decimal numbers as the tool reads and writes them; see numbers.h.
#include "numbers.h"

#include "ltx.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

// The decimal exponent of the leading digit of a number's text, for values beyond even
// double range: positive means huge, otherwise tiny.
long long decimal_magnitude(const char* first, const char* last) {
    const char* p = first;
    if (*p == '-') ++p;
    while (p < last && *p == '0') ++p;
    const char* digits = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    long long magnitude = p - digits;
    if (magnitude == 0 && p < last && *p == '.')
        for (++p; p < last && *p == '0'; ++p) --magnitude;
    while (p < last && *p != 'e' && *p != 'E') ++p;
    if (p == last) return magnitude;
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long exponent = 0;
    for (; p < last && exponent < 1000000000; ++p) exponent = exponent * 10 + (*p - '0');
    return magnitude + (negative ? -exponent : exponent);
}

// Length of the decimal number at `p`: sign, digits with an optional point, optional
// exponent; 0 when there is none.
size_t number_length(const char* p) {
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    size_t digits = 0;
    while (*q >= '0' && *q <= '9') ++q, ++digits;
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') ++q, ++digits;
    }
    if (digits == 0) return 0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            q = e;
        }
    }
    return static_cast<size_t>(q - p);
}

} // namespace

bool read_number(const char* text, double* value) {
    while (ltx_is_space(*text)) ++text;
    const size_t len = number_length(text);
    if (len == 0) return false;
    // Nothing but white space may follow: "1,5" or "2.5f" is no number to scale.
    for (const char* rest = text + len; *rest; ++rest)
        if (!ltx_is_space(*rest)) return false;
    const char* first = text + (*text == '+' ? 1 : 0);
    const char* last = text + len;
    double result = 0;
    const std::errc error = std::from_chars(first, last, result).ec;
    if (error == std::errc::result_out_of_range) {
        // Beyond double range: overflow gives infinity and underflow zero, as strtod does.
        result = decimal_magnitude(first, last) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (*first == '-') result = -result;
    } else if (error != std::errc()) {
        return false;
    }
    *value = result;
    return true;
}

std::string format_number(double value) {
    // Below 10^11 the product with 10^4 stays under 2^50: its rounding error, exact through
    // fma, says on which side of a half the exact product lies, and the four decimals come
    // from integers. Other values, and infinity, take the general path.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e11) {
        const double scaled = magnitude * 10000.0;
        const double error = std::fma(magnitude, 10000.0, -scaled); // exact product - scaled
        const double whole = std::floor(scaled);
        const double beyond_half = (scaled - whole - 0.5) + error; // its sign is exact
        const bool up = beyond_half > 0 || (beyond_half == 0 && std::fmod(whole, 2.0) != 0);
        const auto units = static_cast<uint64_t>(whole) + (up ? 1 : 0);
        char buf[32];
        char* p = buf;
        if (std::signbit(value)) *p++ = '-';
        p = std::to_chars(p, buf + sizeof buf, units / 10000).ptr;
        const auto decimals = static_cast<unsigned>(units % 10000);
        *p++ = '.';
        *p++ = static_cast<char>('0' + decimals / 1000);
        *p++ = static_cast<char>('0' + decimals / 100 % 10);
        *p++ = static_cast<char>('0' + decimals / 10 % 10);
        *p++ = static_cast<char>('0' + decimals % 10);
        return std::string(buf, p);
    }
    char buf[512]; // the largest double with four decimals needs 314 characters
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    return std::string(buf, result.ptr);
}

std::string format_value(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || !(magnitude < SMALL_VALUE)) return format_number(value);
    // The decimal exponent of the value as its shortest text reads it ("2.25e-03"), so
    // that the double nearest 0.001 counts as 0.001.
    char buf[64];
    const auto shortest = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const char* e = std::find(buf, shortest.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), shortest.ptr, exponent);
    const int decimals = std::min(3 - exponent, 10);
    const auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, fixed.ptr);
}

std::string exact_text(double value, const char* own) {
    std::string written = format_value(value);
    double again = 0;
    return read_number(written.c_str(), &again) && again == value ? written : std::string(own);
}
