// The JSON string writer of the ltx command: valid UTF-8 as it is with JSON's escapes,
// every other byte as \udcXX.
#include "json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: label, input and full expected output, quotes included. The input is a
// std::string so that a row can hold a NUL byte, as the one built with an explicit length of 3
// does.
struct json_case_t {
    const char* what;
    std::string text;
    std::string json;
};

const json_case_t CASES[] = {
    {"plain ASCII stands as it is", "k_hit = 1.2", "\"k_hit = 1.2\""},
    {"the empty text", "", "\"\""},
    {"quotation mark and backslash are escaped", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"control bytes take the short escapes where JSON has them", "\b\f\n\r\t",
     "\"\\b\\f\\n\\r\\t\""},
    {"other control bytes take \\u00XX", std::string("\x01\x1f\x00", 3),
     "\"\\u0001\\u001f\\u0000\""},
    {"DEL and the slash stand as they are", "\x7f/", "\"\x7f/\""},
    {"valid two, three and four byte sequences stand as they are",
     "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
     "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\""},
    {"a byte of an 8-bit code page becomes a lone surrogate", "caf\xe9", "\"caf\\udce9\""},
    {"a continuation byte alone", "\x80\xbf", "\"\\udc80\\udcbf\""},
    {"a sequence cut short escapes each of its bytes", "\xe2\x82x", "\"\\udce2\\udc82x\""},
    {"a sequence cut short by the end of the text", "\xf0\x9f\x98", "\"\\udcf0\\udc9f\\udc98\""},
    {"overlong forms are not valid", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf",
     "\"\\udcc0\\udcaf\\udce0\\udc80\\udcaf\\udcf0\\udc80\\udc80\\udcaf\""},
    {"encoded surrogates are not valid", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
    {"nothing beyond U+10FFFF is valid", "\xf4\x90\x80\x80\xf8",
     "\"\\udcf4\\udc90\\udc80\\udc80\\udcf8\""},
    {"a valid sequence right after a bad byte stands", "\xff\xc3\xa9", "\"\\udcff\xc3\xa9\""},
};

// The output string starts as "[" rather than empty, so a writer that replaced the string instead
// of appending to it would fail. SCOPED_TRACE puts the row's label into a failure message.
TEST(JsonString, WritesEveryByteSoThatItComesBack) {
    for (const json_case_t& c : CASES) {
        SCOPED_TRACE(c.what);
        std::string out = "[";
        json_append_string(out, c.text);
        EXPECT_EQ(out, "[" + c.json);
    }
}

} // namespace
