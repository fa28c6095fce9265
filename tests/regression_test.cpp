// Regressions: faults found after the fact (by the fuzz targets in fuzz/), each in a test
// named after what broke.
#include "rewrite.h"
#include "ltx.h"
#include "scratch_dir.h"
#include "text_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads the configuration and the file into a new database, rewrites the file and
// clears the database again; returns what was printed.
std::string adjust_with(const scratch_dir_t& folder, const std::string& config, const std::string& file) {
    ltx_data_t data;
    ltx_init_data(&data);
    folder.write("ammo_adjust.ltx", config);
    EXPECT_EQ(ltx_load_file(&data, folder.file("ammo_adjust.ltx").c_str()), 0);
    folder.write(file, "[ammo_x]\nk_hit = 1\n");
    const std::string path = folder.file(file);
    EXPECT_EQ(ltx_load_file(&data, path.c_str()), 0);
    ltx_complete_data(&data);
    testing::internal::CaptureStdout();
    EXPECT_EQ(modify_file(path.c_str(), &data), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    ltx_clear_data(&data);
    return out;
}

// The multiplier section was kept for the whole process: a file rewritten from a second
// database, after the first was cleared, read its factors from freed memory.
TEST(regression, a_file_rewritten_from_a_second_database_takes_its_factors_from_that_database) {
    scratch_dir_t folder;
    EXPECT_EQ(adjust_with(folder, "[setting_multipliers]\nk_hit = 2\n", "a.ltx"),
              "Changing [ammo_x]->k_hit from 1.0000 to 2.0000\n");
    EXPECT_EQ(adjust_with(folder, "[setting_multipliers]\nk_hit = 3\n", "b.ltx"),
              "Changing [ammo_x]->k_hit from 1.0000 to 3.0000\n");
    EXPECT_EQ(folder.read("b.ltx"), "[ammo_x]\nk_hit = 3.0000\nold_k_hit       = 1.0000\n");
}

} // namespace
