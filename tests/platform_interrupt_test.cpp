// What a second interruption removes before it ends the process: each case makes and
// replaces files with the platform's own calls in a child process that catches
// interruptions, then interrupts it twice; the folder it leaves is compared whole. The
// backups and temporary files register themselves as they are made, so these hold for
// any file, named to the tool or not. POSIX only: the child is a forked death test.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

using files_t = std::map<std::string, std::string>;

const std::string OLD = "[ammo_x]\nk_hit = 1\n";
const std::string NEW = "[ammo_x]\nk_hit = 1.5\n";

// The folder's files and their bytes, each temporary file's random part as "*".
[[maybe_unused]] files_t files_in(const std::string& dir) {
    files_t files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        const size_t tmp = name.find(".tmp");
        if (tmp != std::string::npos) name = name.substr(0, tmp + 4) + "*";
        files[name] = read_file(entry.path().string());
    }
    return files;
}

// The temporary file of `dir`/`name` with NEW in it, closed; its name.
std::string temp_with_new(const std::string& dir, const char* name) {
    std::string temp;
    FILE* out = plat_create_temp((dir + "/" + name).c_str(), &temp);
    if (!out) return "";
    std::fputs(NEW.c_str(), out);
    std::fclose(out);
    return temp;
}

// A backup of `dir`/`name`, as a run makes it.
void backup_of(const std::string& dir, const char* name) {
    const std::string path = dir + "/" + name;
    plat_file_id_t id;
    plat_make_backup(path.c_str(), (path + ".bak").c_str(), &id);
}

// The rewrite of `dir`/`name` up to its temporary file, and the rename when `replace`.
void rewrite(const std::string& dir, const char* name, bool replace) {
    backup_of(dir, name);
    const std::string temp = temp_with_new(dir, name);
    const std::string path = dir + "/" + name;
    if (replace) plat_replace_file(temp.c_str(), path.c_str(), (path + ".bak").c_str());
}

struct second_case_t {
    const char* name;
    void (*steps)(const std::string& dir); // in a folder holding a.ltx and b.ltx, both OLD
    files_t left;                          // the folder after the second interruption
};

const second_case_t SECOND_CASES[] = {
    {"a backup and a temporary file not in place both go",
     [](const std::string& dir) { rewrite(dir, "a.ltx", false); },
     {{"a.ltx", OLD}, {"b.ltx", OLD}}},
    {"a file put in place keeps its new bytes and its backup",
     [](const std::string& dir) { rewrite(dir, "a.ltx", true); },
     {{"a.ltx", NEW}, {"a.ltx.bak", OLD}, {"b.ltx", OLD}}},
    {"of two files only the one not yet in place loses its backup",
     [](const std::string& dir) {
         rewrite(dir, "a.ltx", true);
         rewrite(dir, "b.ltx", false);
     },
     {{"a.ltx", NEW}, {"a.ltx.bak", OLD}, {"b.ltx", OLD}}},
    {"a replace that failed leaves its temporary file and its backup to go",
     [](const std::string& dir) {
         backup_of(dir, "a.ltx");
         const std::string temp = temp_with_new(dir, "a.ltx");
         const std::string elsewhere = dir + "/none/a.ltx";
         plat_replace_file(temp.c_str(), elsewhere.c_str(), (dir + "/a.ltx.bak").c_str());
     },
     {{"a.ltx", OLD}, {"b.ltx", OLD}}},
    {"the temporary file of a new file with no backup goes",
     [](const std::string& dir) { temp_with_new(dir, "new.svg"); },
     {{"a.ltx", OLD}, {"b.ltx", OLD}}},
    {"a backup there before is no backup of this run's and stays",
     [](const std::string& dir) {
         write_file(dir + "/a.ltx.bak", "older");
         backup_of(dir, "a.ltx");
     },
     {{"a.ltx", OLD}, {"a.ltx.bak", "older"}, {"b.ltx", OLD}}},
    {"a temporary file removed is forgotten: another file under its name stays",
     [](const std::string& dir) {
         const std::string temp = temp_with_new(dir, "a.ltx");
         plat_remove_temp(temp);
         write_file(temp, "another");
     },
     {{"a.ltx", OLD}, {"a.ltx.tmp*", "another"}, {"b.ltx", OLD}}},
    {"a backup removed is forgotten: another file under its name stays",
     [](const std::string& dir) {
         const std::string path = dir + "/a.ltx";
         plat_file_id_t id;
         plat_make_backup(path.c_str(), (path + ".bak").c_str(), &id);
         plat_remove_made((path + ".bak").c_str(), id);
         write_file(path + ".bak", "another");
     },
     {{"a.ltx", OLD}, {"a.ltx.bak", "another"}, {"b.ltx", OLD}}},
};

void PrintTo(const second_case_t& c, std::ostream* os) { *os << c.name; }

std::string case_name(const testing::TestParamInfo<second_case_t>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class second_interruption : public testing::TestWithParam<second_case_t> {};

TEST_P(second_interruption, removes_what_this_run_made_and_did_not_put_in_place) {
#ifdef _WIN32
    GTEST_SKIP() << "a forked child that signals itself is POSIX only";
#else
    const second_case_t& c = GetParam();
    scratch_dir_t dir;
    write_file(dir.file("a.ltx"), OLD);
    write_file(dir.file("b.ltx"), OLD);
    EXPECT_EXIT(
        {
            plat_catch_interrupts();
            c.steps(dir.path());
            std::raise(SIGINT); // noted
            std::raise(SIGINT); // ends the process
        },
        testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(files_in(dir.path()), c.left);
#endif
}

INSTANTIATE_TEST_SUITE_P(cases, second_interruption, testing::ValuesIn(SECOND_CASES), case_name);

} // namespace
