// The platform services that replace a file in one step: backups that never replace
// anything, temporary files beside the file, syncing, and removing only what was made.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

const std::string OLD = "[ammo_x]\nk_hit = 1\n";

// The two ways of making a backup: a hard link where the file system has them, and the
// copy that file systems without hard links get.
using backup_maker_t = int (*)(const char*, const char*, plat_file_id_t*);

struct maker_case_t {
    const char* name;
    backup_maker_t make;
};

const maker_case_t MAKERS[] = {{"link_or_copy", plat_make_backup}, {"copy", plat_copy_new}};

void PrintTo(const maker_case_t& c, std::ostream* os) { *os << c.name; }

class backups : public testing::TestWithParam<maker_case_t> {};

TEST_P(backups, hold_the_old_bytes_and_survive_the_file_being_replaced) {
    scratch_dir_t dir;
    const std::string file = dir.path() + "/a.ltx", backup = file + ".bak";
    write_file(file, OLD);
    plat_file_id_t id;
    ASSERT_EQ(GetParam().make(file.c_str(), backup.c_str(), &id), 0);
    EXPECT_EQ(read_file(backup), OLD);
    write_file(dir.path() + "/new", "[ammo_x]\nk_hit = 2\n");
    ASSERT_EQ(plat_replace_file((dir.path() + "/new").c_str(), file.c_str(), backup.c_str()), 0);
    EXPECT_EQ(read_file(backup), OLD);
    EXPECT_EQ(read_file(file), "[ammo_x]\nk_hit = 2\n");
    EXPECT_FALSE(fs::exists(dir.path() + "/new"));
}

TEST_P(backups, never_replace_an_existing_backup) {
    scratch_dir_t dir;
    const std::string file = dir.path() + "/a.ltx", backup = file + ".bak";
    write_file(file, OLD);
    write_file(backup, "earlier");
    plat_file_id_t id;
    errno = 0;
    EXPECT_EQ(GetParam().make(file.c_str(), backup.c_str(), &id), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read_file(backup), "earlier");
    EXPECT_EQ(read_file(file), OLD);
}

TEST_P(backups, are_removed_only_while_still_the_file_made) {
    scratch_dir_t dir;
    const std::string file = dir.path() + "/a.ltx", backup = file + ".bak";
    write_file(file, OLD);
    plat_file_id_t id;
    ASSERT_EQ(GetParam().make(file.c_str(), backup.c_str(), &id), 0);
    // Someone else's file under the backup's name stays (the one made is kept elsewhere
    // meanwhile, so that the new file cannot take its place on the disk).
    fs::rename(backup, dir.path() + "/moved");
    write_file(backup, "someone else's");
    plat_remove_made(backup.c_str(), id);
    EXPECT_EQ(read_file(backup), "someone else's");
    fs::remove(backup);
    fs::remove(dir.path() + "/moved");
    ASSERT_EQ(GetParam().make(file.c_str(), backup.c_str(), &id), 0);
    plat_remove_made(backup.c_str(), id);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(read_file(file), OLD);
}

#ifndef _WIN32
TEST_P(backups, keep_the_permission_bits) {
    scratch_dir_t dir;
    const std::string file = dir.path() + "/a.ltx", backup = file + ".bak";
    write_file(file, OLD);
    fs::permissions(file, fs::perms(0640));
    plat_file_id_t id;
    ASSERT_EQ(GetParam().make(file.c_str(), backup.c_str(), &id), 0);
    EXPECT_EQ(fs::status(backup).permissions(), fs::perms(0640));
}
#endif

INSTANTIATE_TEST_SUITE_P(platform, backups, testing::ValuesIn(MAKERS),
                         [](const testing::TestParamInfo<maker_case_t>& info) { return std::string(info.param.name); });

// What may lie under a backup's name when a restore comes: the file's own second name
// (a run stopped between making it and replacing the file), which alone goes, or a file of
// its own, or nothing.
struct second_name_case_t {
    const char* name;
    void (*make)(const std::string& file, const std::string& backup); // null: nothing
    int result;
    bool removed;
};

const second_name_case_t SECOND_NAMES[] = {
    {"a hard link to the file", [](const std::string& file, const std::string& backup) {
         fs::create_hard_link(file, backup);
     }, 1, true},
    {"a copy of the file", [](const std::string& file, const std::string& backup) {
         plat_file_id_t id;
         ASSERT_EQ(plat_copy_new(file.c_str(), backup.c_str(), &id), 0);
     }, 0, false},
    {"nothing", nullptr, 0, false},
};

TEST(second_names, of_a_file_are_removed_and_nothing_else_is) {
    for (const second_name_case_t& c : SECOND_NAMES) {
        SCOPED_TRACE(c.name);
        scratch_dir_t dir;
        const std::string file = dir.path() + "/a.ltx", backup = file + ".bak";
        write_file(file, OLD);
        if (c.make) c.make(file, backup);
        const bool there = fs::exists(backup);
        EXPECT_EQ(plat_remove_second_name(backup.c_str(), file.c_str()), c.result);
        EXPECT_EQ(fs::exists(backup), there && !c.removed);
        EXPECT_EQ(read_file(file), OLD);
    }
}

TEST(second_names, of_a_read_only_file_go_and_the_file_stays_read_only) {
    scratch_dir_t dir;
    const std::string file = dir.path() + "/a.ltx", backup = file + ".bak";
    write_file(file, OLD);
    fs::create_hard_link(file, backup);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(plat_remove_second_name(backup.c_str(), file.c_str()), 1);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(read_file(file), OLD);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST(temporary_files, are_new_files_beside_the_file_that_no_ltx_wildcard_matches) {
    scratch_dir_t dir;
    const std::string file = dir.path() + "/a.ltx";
    write_file(file, OLD);
#ifndef _WIN32
    fs::permissions(file, fs::perms(0600));
#endif
    std::string first, second;
    FILE* one = plat_create_temp(file.c_str(), &first);
    FILE* two = plat_create_temp(file.c_str(), &second);
    ASSERT_TRUE(one && two);
    std::fputs("new\n", one);
    EXPECT_EQ(std::fclose(one), 0);
    EXPECT_EQ(std::fclose(two), 0);
    EXPECT_NE(first, second);
    for (const std::string& temp : {first, second}) {
        EXPECT_EQ(temp.rfind(file + ".tmp", 0), 0u) << temp;
        EXPECT_EQ(temp.find(".ltx", file.size()), std::string::npos) << temp;
#ifndef _WIN32
        EXPECT_EQ(fs::status(temp).permissions(), fs::perms(0600));
#endif
    }
#ifndef _WIN32 // there the runtime expands wildcards before main
    EXPECT_EQ(plat_expand_arg(dir.path() + "/*.ltx"), std::vector<std::string>{file});
#endif
    EXPECT_EQ(plat_sync_files({first, second}), 2u);
    plat_remove(first.c_str());
    plat_remove(second.c_str());
    EXPECT_FALSE(fs::exists(first) || fs::exists(second));
}

#ifndef _WIN32
// A picture or other file written anew has what a new file gets, not the owner-only mode
// that a temporary file keeps until it takes the old file's.
TEST(temporary_files, for_a_file_not_there_yet_get_the_permissions_of_a_new_file) {
    scratch_dir_t dir;
    const mode_t mask = umask(022);
    std::string temp;
    FILE* out = plat_create_temp((dir.path() + "/new.svg").c_str(), &temp);
    umask(mask);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(fs::status(temp).permissions(), fs::perms(0644));
}
#endif

TEST(temporary_files, cannot_be_made_in_a_missing_folder) {
    scratch_dir_t dir;
    std::string temp;
    errno = 0;
    EXPECT_EQ(plat_create_temp((dir.path() + "/none/a.ltx").c_str(), &temp), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(syncing, names_the_first_file_that_fails) {
    scratch_dir_t dir;
    write_file(dir.path() + "/a", "a");
    write_file(dir.path() + "/c", "c");
    EXPECT_EQ(plat_sync_files({dir.path() + "/a", dir.path() + "/b", dir.path() + "/c"}), 1u);
    EXPECT_EQ(plat_sync_folder((dir.path() + "/a").c_str()), 0);
}

} // namespace
