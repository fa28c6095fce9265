// json.h - the one piece of JSON that the ltx command writes itself: a string of bytes.
//
// Text in LTX files is bytes with no code page of its own, and a script must get every
// byte back. Valid UTF-8 is written as it is, with JSON's own escapes; each byte that is
// not part of valid UTF-8 becomes the lone surrogate \udcXX (XX the byte), the form that
// Python's "surrogateescape" error handler turns back into that byte.
//   k "x" = caf\xE9   ->   "k \"x\" = caf\udce9"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text` (not empty), or 0 when
// its first byte begins none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
size_t utf8_sequence_length(std::string_view text);

// Appends `text` to `out` as one JSON string, quotation marks included.
void json_append_string(std::string& out, std::string_view text);
