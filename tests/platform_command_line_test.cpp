// Windows command lines split into arguments (plat_split_command_line), on every system;
// on Windows also against the system's CommandLineToArgvW, whose rules they follow.
#include "platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using args_t = std::vector<std::string>;

struct line_case_t {
    const char* line;
    args_t args;
};

// Raw strings: every backslash and quote is as the command line has it.
const line_case_t LINE_CASES[] = {
    {R"(ltx)", {"ltx"}},
    {R"(ltx get a k f.ltx)", {"ltx", "get", "a", "k", "f.ltx"}},
    {"ltx \t get  \t ", {"ltx", "get"}},
    // The program's name: to the first blank, or the quoted text, with no escapes.
    {R"("C:\my tools\ltx.exe" get)", {R"(C:\my tools\ltx.exe)", "get"}},
    {R"("C:\tools\"ltx get)", {R"(C:\tools\)", "ltx", "get"}},
    {R"(C:\tools\ltx"a b" c)", {R"(C:\tools\ltx"a)", "b c"}},
    {R"("ltx)", {"ltx"}},
    {R"("" a)", {"", "a"}},
    {R"( a b)", {"", "a", "b"}},
    {"ltx\tget", {"ltx", "get"}},
    {"l\vtx\nx a\rb\vc\n", {"l\vtx\nx", "a\rb\vc\n"}},
    // Quoted parts, blanks inside them, and quotes in the middle of an argument.
    {R"(ltx "a b" c)", {"ltx", "a b", "c"}},
    {R"(ltx a"b c"d e)", {"ltx", "ab cd", "e"}},
    {R"(ltx "a b)", {"ltx", "a b"}},
    {R"(ltx "" x "")", {"ltx", "", "x", ""}},
    {R"(ltx ")", {"ltx", ""}},
    {R"(ltx "a"b" c")", {"ltx", "ab c"}},
    // Backslashes: literal except before a quote.
    {R"(ltx C:\dir\ a\\b)", {"ltx", R"(C:\dir\)", R"(a\\b)"}},
    {R"(ltx a\"b)", {"ltx", R"(a"b)"}},
    {R"(ltx a\\"b c")", {"ltx", R"(a\b c)"}},
    {R"(ltx a\\\"b)", {"ltx", R"(a\"b)"}},
    {R"(ltx a\\\\"b c")", {"ltx", R"(a\\b c)"}},
    {R"(ltx "C:\dir\\" x)", {"ltx", R"(C:\dir\)", "x"}},
    {R"(ltx "C:\dir\" x)", {"ltx", R"(C:\dir" x)"}},
    {R"(ltx \"a b\")", {"ltx", R"("a)", R"(b")"}},
    {R"(ltx a\)", {"ltx", R"(a\)"}},
    // Doubled quotes: inside a quoted part a literal quote that ends the part.
    {R"(ltx "a""b")", {"ltx", R"(a"b)"}},
    {R"(ltx "a""b c")", {"ltx", R"(a"b)", "c"}},
    {R"(ltx "a""b" c")", {"ltx", R"(a"b c)"}},
    {R"(ltx a""b)", {"ltx", "ab"}},
    {R"(ltx """a""")", {"ltx", R"("a")"}},
    {R"(ltx """")", {"ltx", R"(")"}},
    {R"(ltx """""" x)", {"ltx", R"("")", "x"}},
    {R"(ltx "a"" b)", {"ltx", R"(a")", "b"}},
    {R"(ltx "")", {"ltx", ""}},
    {R"(ltx "a b""")", {"ltx", R"(a b")"}},
    {R"(ltx "\"")", {"ltx", R"(")"}},
    {R"(ltx "\""")", {"ltx", R"("")"}},
    {R"(ltx "\"""" x)", {"ltx", R"("" x)"}},
    // Names in any script: UTF-8 bytes are never blanks, quotes or backslashes.
    {"ltx \"\xD0\x94\xD0\xB0 \xE6\x96\x87\" \xF0\x9F\x99\x82\\\"",
     {"ltx", "\xD0\x94\xD0\xB0 \xE6\x96\x87", "\xF0\x9F\x99\x82\""}},
};

TEST(PlatSplitCommandLine, SplitsByTheRulesOfWindowsCommandLines) {
    for (const line_case_t& c : LINE_CASES) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(plat_split_command_line(c.line), c.args);
    }
}

TEST(PlatSplitCommandLine, GivesNoArgumentsForAnEmptyLine) {
    EXPECT_TRUE(plat_split_command_line("").empty());
}

#ifdef _WIN32
std::string utf8_of(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back(); // the terminator
    return out;
}

// The system's own split of the same lines, from their UTF-16 form.
args_t system_split(const std::string& line) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), size);
    int count = 0;
    wchar_t** split = CommandLineToArgvW(wide.c_str(), &count);
    args_t args;
    for (int i = 0; split && i < count; ++i)
        args.push_back(utf8_of(split[i]));
    LocalFree(split);
    return args;
}

TEST(PlatSplitCommandLine, SplitsAsCommandLineToArgvW) {
    for (const line_case_t& c : LINE_CASES) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(plat_split_command_line(c.line), system_split(c.line));
    }
}

// What the program was started with arrives as the system splits it.
TEST(PlatSplitCommandLine, GivesTheProgramItsOwnCommandLine) {
    EXPECT_EQ(plat_args(0, nullptr), system_split(utf8_of(GetCommandLineW())));
}
#endif

} // namespace
