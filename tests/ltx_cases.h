// ltx_cases.h - the table of end-to-end cases of the `ltx` command that its command and
// sky tests share: each case's files, arguments, status and exact answer, and the
// parameterised test that runs one in a scratch folder. A test file defines its tables
// and instantiates `ltx_cases` with them (using case_name).
#pragma once

#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

using files_t = std::map<std::string, std::string>;

struct ltx_case_t {
    const char* name;
    files_t files;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";
};

inline void PrintTo(const ltx_case_t& c, std::ostream* os) {
    *os << c.name;
}

class ltx_cases : public testing::TestWithParam<ltx_case_t> {};

TEST_P(ltx_cases, prints_exactly_the_answer_and_its_status) {
    const ltx_case_t& c = GetParam();
    scratch_t scratch;
    for (const auto& [name, bytes] : c.files)
        scratch.write(name, bytes);
    const tool_run_t run = run_program(scratch, AMMO_LTX_PATH, c.args, {}, "ltx");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, as_written(c.err));
}

inline std::string case_name(const testing::TestParamInfo<ltx_case_t>& info) {
    return test_name_of(info.param.name);
}
