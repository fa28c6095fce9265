// The command line of ammo_adjust, read in-process: every form of each option, where
// files and options may stand, and each error, its message exactly and where the reading
// stops.
#include "case_names.h"
#include "options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using args_t = std::vector<std::string>;

// What parse_options must give: the fields of options_t, each its default unless given.
struct expected_t {
    bool dry_run = false;
    bool help = false;
    bool version = false;
    bool restore = false;
    std::string config = "";
    args_t contexts = {};
    args_t files = {};
    std::string error = "";
};

struct options_case_t {
    const char* name;
    args_t args;
    expected_t expected;
};

const std::string CANNOT_COMBINE = "ERROR: '--restore' and '--context' cannot be combined";

const options_case_t CASES[] = {
    {"no arguments are no files and no error", {}, {}},
    {"arguments without dashes name files in order", {"b.ltx", "a.ltx", "-x", "-"},
     {.files = {"b.ltx", "a.ltx", "-x", "-"}}},
    {"--dry-run anywhere among the files", {"a.ltx", "--dry-run", "b.ltx"},
     {.dry_run = true, .files = {"a.ltx", "b.ltx"}}},
    {"--help", {"--help"}, {.help = true}},
    {"--version with a file", {"--version", "a.ltx"}, {.version = true, .files = {"a.ltx"}}},
    {"--restore with files", {"--restore", "a.ltx", "b.ltx"},
     {.restore = true, .files = {"a.ltx", "b.ltx"}}},
    {"every flag at once, each twice",
     {"--restore", "--help", "--version", "--dry-run", "--dry-run", "--help", "--version", "--restore"},
     {.dry_run = true, .help = true, .version = true, .restore = true}},
    {"--context FILE and --context=FILE are kept in their order, a file twice twice",
     {"--context", "c1.ltx", "a.ltx", "--context=c2.ltx", "--context", "c1.ltx"},
     {.contexts = {"c1.ltx", "c2.ltx", "c1.ltx"}, .files = {"a.ltx"}}},
    {"--config FILE and --config=FILE, the last one counts",
     {"--config", "one.ltx", "--config=two.ltx", "a.ltx"},
     {.config = "two.ltx", .files = {"a.ltx"}}},
    {"the file after --config= is all that follows the first equals sign", {"--config==x=y.ltx"},
     {.config = "=x=y.ltx"}},
    {"the file of an option may begin with dashes", {"--context", "--dry-run", "--config", "--"},
     {.config = "--", .contexts = {"--dry-run"}}},
    {"after -- every argument names a file, -- again too",
     {"a.ltx", "--", "--dry-run", "--", "--context", "--x"},
     {.files = {"a.ltx", "--dry-run", "--", "--context", "--x"}}},
    {"-- as the last argument names nothing", {"a.ltx", "--"}, {.files = {"a.ltx"}}},
    {"--restore with --config is no error", {"--restore", "--config", "c.ltx", "a.ltx"},
     {.restore = true, .config = "c.ltx", .files = {"a.ltx"}}},
    {"--restore after -- is a file, so a context goes with the files",
     {"--context", "c.ltx", "--", "--restore"}, {.contexts = {"c.ltx"}, .files = {"--restore"}}},

    {"an unknown option stops the reading, the files after it unread",
     {"a.ltx", "--frobnicate", "b.ltx"},
     {.files = {"a.ltx"}, .error = "ERROR: unknown option '--frobnicate'"}},
    {"a flag with a value is an unknown option", {"--dry-run=yes"},
     {.error = "ERROR: unknown option '--dry-run=yes'"}},
    {"a name that only begins with an option's is an unknown option", {"--contexts", "c.ltx"},
     {.error = "ERROR: unknown option '--contexts'"}},
    {"three dashes are an unknown option", {"---", "a.ltx"}, {.error = "ERROR: unknown option '---'"}},
    {"options are read byte for byte, case too", {"--Help"}, {.error = "ERROR: unknown option '--Help'"}},
    {"--context as the last argument needs a file", {"a.ltx", "--context"},
     {.files = {"a.ltx"}, .error = "ERROR: option '--context' needs a file"}},
    {"--context= needs a file", {"--context=", "a.ltx"}, {.error = "ERROR: option '--context' needs a file"}},
    {"--context with an empty argument needs a file", {"--context", "", "a.ltx"},
     {.error = "ERROR: option '--context' needs a file"}},
    {"--config as the last argument needs a file", {"--config"},
     {.error = "ERROR: option '--config' needs a file"}},
    {"--config= needs a file", {"--config="}, {.error = "ERROR: option '--config' needs a file"}},
    {"the contexts read before an error are kept", {"--context=c.ltx", "--config"},
     {.contexts = {"c.ltx"}, .error = "ERROR: option '--config' needs a file"}},
    {"--restore with a context cannot be combined, the whole line read",
     {"--context", "c.ltx", "a.ltx", "--restore", "b.ltx"},
     {.restore = true, .contexts = {"c.ltx"}, .files = {"a.ltx", "b.ltx"}, .error = CANNOT_COMBINE}},
    {"an unknown option before --restore and a context is the error that is said",
     {"--restore", "--x", "--context", "c.ltx"},
     {.restore = true, .error = "ERROR: unknown option '--x'"}},
    {"a context without its file beside --restore says the file is missing",
     {"--restore", "--context"},
     {.restore = true, .error = "ERROR: option '--context' needs a file"}},
};

void PrintTo(const options_case_t& c, std::ostream* os) { *os << c.name; }

class options_cases : public testing::TestWithParam<options_case_t> {};

TEST_P(options_cases, read_every_argument_as_the_command_line_means_it) {
    const options_case_t& c = GetParam();
    const options_t got = parse_options(c.args);
    const expected_t& want = c.expected;
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.files, want.files);
    EXPECT_EQ(got.contexts, want.contexts);
    EXPECT_EQ(got.config, want.config);
    EXPECT_EQ(got.dry_run, want.dry_run);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.restore, want.restore);
}

std::string case_name(const testing::TestParamInfo<options_case_t>& info) {
    return test_name_of(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(parse_options, options_cases, testing::ValuesIn(CASES), case_name);

} // namespace
