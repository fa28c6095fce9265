// numbers.h - decimal numbers as the tool reads them from LTX values and writes them back:
// a strict reading, the written form of a value, and the text that keeps a value exactly.
// Text is bytes: nothing here depends on the locale.
#pragma once

#include <string>

// Values of a smaller magnitude (zero aside) are written with four significant digits,
// and count as changed whenever their written text does.
inline constexpr double SMALL_VALUE = 0.01;

// Reads `text` into `value` when it is one decimal number and nothing else, white space
// around it aside: optional sign, digits with an optional point, an optional exponent
// with digits ("2", "-1.5", "+2", ".5", "5.", "-.5e-1"). The value is the double nearest
// to the text; beyond the range of doubles, infinity or zero. False for anything else
// ("1,5", "2.5f", "3 4", "1.5e", "0x1A", "inf", ".", "").
bool read_number(const char* text, double* value);

// The value with four decimals, the digits and rounding of "%.4f" in the C locale, made
// without the locale: 1.25 -> "1.2500", -0.0 -> "-0.0000", 1e20 -> "100000000000000000000.0000".
std::string format_number(double value);

// The text a value is written with: format_number's, except that a value of magnitude
// below 0.01 (zero aside) keeps four significant digits, with at most ten decimals:
// 0.00225 -> "0.002250", 0.00072 -> "0.0007200", 1e-9 -> "0.0000000010".
std::string format_value(double value);

// The text that a value read from `own` is reported and kept with: its written form when
// that reads back as the same number, else `own` itself, so that no digit is lost:
//   (1.2, "1.2") -> "1.2000";  (0.12345, "0.12345") -> "0.12345", not "0.1235"
std::string exact_text(double value, const char* own);
