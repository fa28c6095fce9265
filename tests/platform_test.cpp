// Path splitting and the local spelling of paths written in configuration files.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// Tables of literal paths are run through plat_split_path, plat_folder_of and plat_local_path, and
// the results are compared with the expected text, with the path at hand attached to a failure.
// The splitting cases need no files, while the PlatLocalPath cases look names up in a scratch
// folder that SetUp fills anew for each test. Where the answer depends on the system, the table
// has a column for each or the test is compiled for Windows only.
struct split_case_t {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
};

// In each row the four parts joined give back the path unchanged. A drive needs exactly one
// character before its colon: "a:b:c" gives "a:" and the name "b:c", and ":x" is all name. A dot
// counts only after the last separator, so "dir.d/file" has no extension.
TEST(PlatSplitPath, SplitsAtTheLastSeparatorOfEitherKindAndTheLastDot) {
    const split_case_t cases[] = {
        {"cfg\\a.ltx", "", "cfg\\", "a", ".ltx"},
        {"cfg/sub\\y.ltx", "", "cfg/sub\\", "y", ".ltx"},
        {"a.ltx", "", "", "a", ".ltx"},
        {"C:x.ltx", "C:", "", "x", ".ltx"},
        {"C:\\games\\cfg/x.ltx", "C:", "\\games\\cfg/", "x", ".ltx"},
        {"/abs/x.ltx", "", "/abs/", "x", ".ltx"},
        {"dir.d/file", "", "dir.d/", "file", ""},
        {"a.b.ltx", "", "", "a.b", ".ltx"},
        {".ltx", "", "", "", ".ltx"},
        {"dir/", "", "dir/", "", ""},
        {"x:", "x:", "", "", ""},
        {"a:b:c", "a:", "", "b:c", ""},
        {":x", "", "", ":x", ""},
        // UTF-8 bytes are parts of names, never of a double-byte character with a '\\'.
        {"\xD0\x81\\\xD0\x81.ltx", "", "\xD0\x81\\", "\xD0\x81", ".ltx"},
        {"", "", "", "", ""},
    };
    for (const split_case_t& c : cases) {
        SCOPED_TRACE(c.path);
        const plat_path_parts_t parts = plat_split_path(c.path);
        EXPECT_EQ(parts.drive, c.drive);
        EXPECT_EQ(parts.dir, c.dir);
        EXPECT_EQ(parts.fname, c.fname);
        EXPECT_EQ(parts.ext, c.ext);
    }
}

TEST(PlatSplitPath, SplitsPathsFarLongerThanTheWindowsPathLimitInFull) {
    // The folder part is 603 characters, the name 400 and the extension 301, so each part alone is
    // beyond 260, and a fixed buffer of that size would cut any of them.
    const std::string dir = "\\" + std::string(300, 'd') + "/" + std::string(300, 'e') + "\\";
    const std::string fname(400, 'n');
    const std::string ext = "." + std::string(300, 'x');
    const plat_path_parts_t parts = plat_split_path(("C:" + dir + fname + ext).c_str());
    EXPECT_EQ(parts.drive, "C:");
    EXPECT_EQ(parts.dir, dir);
    EXPECT_EQ(parts.fname, fname);
    EXPECT_EQ(parts.ext, ext);
}

struct folder_case_t {
    const char* path;
    const char* posix;   // the folder on POSIX systems
    const char* windows; // and on Windows
};

TEST(PlatFolderOf, SplitsAtTheSeparatorsOfTheSystemTheFileOperationsRunOn) {
    // On POSIX a backslash is an ordinary character of a name, so "e/x\1.ltx" is the file
    // "x\1.ltx" in "e/"; on Windows its folder is "e/x\". "C:a.ltx" keeps "C:" there, since it is
    // relative to that drive's current folder.
    const folder_case_t cases[] = {
        {"a.ltx", "", ""},
        {"cfg/a.ltx", "cfg/", "cfg/"},
        {"/abs/cfg/a.ltx", "/abs/cfg/", "/abs/cfg/"},
        {"tools\\w.ltx", "", "tools\\"},
        {"e/x\\1.ltx", "e/", "e/x\\"},
        {"c:d/z.ltx", "c:d/", "c:d/"},
        {"C:a.ltx", "", "C:"},
        {"C:\\games\\a.ltx", "", "C:\\games\\"},
        {"dir/", "dir/", "dir/"},
        {"", "", ""},
    };
    for (const folder_case_t& c : cases) {
        SCOPED_TRACE(c.path);
#ifdef _WIN32
        EXPECT_EQ(plat_folder_of(c.path), c.windows);
#else
        EXPECT_EQ(plat_folder_of(c.path), c.posix);
#endif
    }
}

class PlatLocalPath : public testing::Test {
  protected:
    void SetUp() override {
        write_file(dir.file("probe"), "");
        // Where case is ignored, the spellings of "e/abc" below would all be one file, and no case
        // could tell them apart. The skip returns from SetUp, and the test body does not run.
        if (std::filesystem::exists(dir.file("PROBE")))
            GTEST_SKIP() << "this file system ignores case and opens the paths as written";
        // Seven of the eight spellings of "e/abc": "e/abC" is missing.
        for (const char* name : {"sub/y.ltx", "Mixed/File.LTX", "e/abc", "e/aBc", "e/aBC", "e/Abc",
                                 "e/AbC", "e/ABc", "e/ABC"})
            write_file(dir.file(name), name);
    }
    scratch_dir_t dir;
};

TEST_F(PlatLocalPath, MatchesMissingComponentsIgnoringCase) {
    // Components are matched one at a time: "E/abc" first finds "e", then "abc" exactly. Capitals
    // come before small letters in byte order, so "e/abC", which has no exact match, takes "ABC"
    // ahead of "ABc" and "AbC".
    const std::pair<const char*, const char*> cases[] = {
        {"sub/y.ltx", "sub/y.ltx"},
        {"sub\\y.ltx", "sub/y.ltx"},
        {"Sub\\Y.ltx", "sub/y.ltx"},
        {"SUB/Y.LTX", "sub/y.ltx"},
        {"mixed/file.ltx", "Mixed/File.LTX"},
        {"SUB", "sub"},
        // An exact match first; else the first case-insensitive match in byte order.
        {"e/abc", "e/abc"},
        {"e/AbC", "e/AbC"},
        {"e/abC", "e/ABC"},
        {"E/abC", "e/ABC"},
        {"E/abc", "e/abc"},
        {"E/AbC", "e/AbC"},
        // Nothing matches: the path as written, with "/" for "\".
        {"sub/none.ltx", "sub/none.ltx"},
        {"None\\y.ltx", "None/y.ltx"},
        {"", ""},
        // "." and ".." stay; empty components stay.
        {"SUB/../Sub/Y.ltx", "sub/../sub/y.ltx"},
        {".\\SUB//Y.ltx", "./sub//y.ltx"},
    };
    // The paths in the table are relative to the scratch folder. This local is destroyed before
    // the fixture's `dir`, so the process has left the folder when it is removed.
    const working_dir_t cwd(dir.path());
    for (const auto& [written, local] : cases)
        EXPECT_EQ(plat_local_path(written), local) << written;
}

TEST_F(PlatLocalPath, KeepsTheExistingStartOfAnAbsolutePath) {
    EXPECT_EQ(plat_local_path((dir.path() + "\\SUB\\Y.LTX").c_str()), dir.file("sub/y.ltx"));
}

#ifdef _WIN32
TEST(PlatLocalPathOnWindows, ReadsAComponentThatIsNotUtf8InTheAnsiCodePage) {
    // The expected bytes hold for code page 1252 only, where E9 is U+00E9 and 80 is the euro sign.
    if (GetACP() != 1252) GTEST_SKIP() << "the system's ANSI code page is " << GetACP();
    const std::pair<const char*, const char*> cases[] = {
        {"sub\\a.ltx", "sub\\a.ltx"},
        {"caf\xC3\xA9/caf\xC3\xA9.ltx", "caf\xC3\xA9/caf\xC3\xA9.ltx"}, // UTF-8 stays
        {"caf\xE9\\caf\xE9.ltx", "caf\xC3\xA9\\caf\xC3\xA9.ltx"},
        {"caf\xC3\xA9/\x80\xE9/", "caf\xC3\xA9/\xE2\x82\xAC\xC3\xA9/"}, // each part on its own
    };
    for (const auto& [written, local] : cases)
        EXPECT_EQ(plat_local_path(written), local) << written;
}
#endif

} // namespace
