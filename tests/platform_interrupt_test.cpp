// What a second interruption removes before it ends the process: each case makes and
// replaces files with the platform's own calls in a child process that catches
// interruptions, then interrupts it twice; the folder it leaves is compared whole. The
// backups and temporary files register themselves as they are made, so these hold for
// any file, named to the tool or not. On Windows the child sends Ctrl+C to a console of
// its own; and the cleanup is run once more while another thread holds every heap's lock
// and the lock of the process's environment block, as the main thread may hold one when
// the console's thread stops it.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#ifdef _WIN32
#include "guard.h" // remove_unfinished, the cleanup itself
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#else
#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

using files_t = std::map<std::string, std::string>;

// Names the case's folder to the child of a death test (case_folder_t).
constexpr const char* CASE_FOLDER = "AMMO_TEST_CASE_FOLDER";

const std::string OLD = "[ammo_x]\nk_hit = 1\n";
const std::string NEW = "[ammo_x]\nk_hit = 1.5\n";

// The folder's files and their bytes, each temporary file's random part as "*".
files_t files_in(const std::string& dir) {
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

#ifdef _WIN32
// Ctrl+C twice, as a user presses it, to this process alone: through a console of its
// own, so that no other process on the test's console gets it. The first is noted
// before the second comes, which ends the process. Exits with 3 when no console event
// can be sent, with 4 when the second did not end the process.
void press_ctrl_c_twice() {
    FreeConsole();
    if (!AllocConsole() || !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) std::_Exit(3);
    for (int waits = 0; !plat_interrupted(); ++waits) {
        if (waits == 10000) std::_Exit(3);
        Sleep(1);
    }
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    Sleep(20000);
    std::_Exit(4);
}

// The locks that a thread stopped at any moment may hold: every heap's, which any
// allocation takes, and the process environment block's, which every conversion of a
// Win32 path to a system one takes.
struct locks_held_t {
    using peb_lock_t = void(WINAPI*)();
    HANDLE heaps[64];
    DWORD count = 0;
    peb_lock_t release_peb = nullptr;

    locks_held_t() {
        count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
        for (DWORD i = 0; i < count; ++i) HeapLock(heaps[i]);
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        const auto acquire = reinterpret_cast<peb_lock_t>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlAcquirePebLock")));
        release_peb = reinterpret_cast<peb_lock_t>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlReleasePebLock")));
        if (acquire && release_peb) acquire();
    }
    ~locks_held_t() {
        if (release_peb) release_peb();
        for (DWORD i = 0; i < count; ++i) HeapUnlock(heaps[i]);
    }
    locks_held_t(const locks_held_t&) = delete;
    locks_held_t& operator=(const locks_held_t&) = delete;
};

// The cleanup's thread: started, and its start-up done, before the locks are taken; it
// tells that it is done by an event, since its end would take the heap again.
struct cleanup_events_t {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI clean_up_when_told(void* arg) {
    const auto* events = static_cast<const cleanup_events_t*>(arg);
    SetEvent(events->ready);
    WaitForSingleObject(events->go, INFINITE);
    remove_unfinished();
    SetEvent(events->done);
    return 0;
}

// Runs the cleanup on another thread while this one holds the locks; exits with 0 once
// it is done, with 5 when it is still waiting after ten seconds, so for a lock.
void clean_up_while_holding_locks() {
    cleanup_events_t events;
    CloseHandle(CreateThread(nullptr, 0, clean_up_when_told, &events, 0, nullptr));
    WaitForSingleObject(events.ready, INFINITE);
    DWORD waited = WAIT_FAILED;
    {
        const locks_held_t held;
        SetEvent(events.go);
        waited = WaitForSingleObject(events.done, 10000);
    }
    std::_Exit(waited == WAIT_OBJECT_0 ? 0 : 5);
}
#endif

// Names the case's folder to a child, or with "" to none.
void hand_down(const std::string& folder) {
#ifdef _WIN32
    _putenv_s(CASE_FOLDER, folder.c_str());
#else
    if (folder.empty()) unsetenv(CASE_FOLDER);
    else setenv(CASE_FOLDER, folder.c_str(), 1);
#endif
}

// The folder of a case, holding a.ltx and b.ltx, both OLD. A death test on Windows (and
// in the threadsafe style elsewhere) runs the test anew in a child process: there the
// folder is the parent's, handed down in the environment, and not made again.
struct case_folder_t {
    std::optional<scratch_dir_t> made;
    std::string path;

    case_folder_t() {
        if (const char* parent = std::getenv(CASE_FOLDER)) {
            path = parent;
            return;
        }
        made.emplace();
        path = made->path();
        write_file(made->file("a.ltx"), OLD);
        write_file(made->file("b.ltx"), OLD);
        hand_down(path);
    }
    ~case_folder_t() {
        if (made) hand_down("");
    }
    case_folder_t(const case_folder_t&) = delete;
    case_folder_t& operator=(const case_folder_t&) = delete;
};

class second_interruption : public testing::TestWithParam<second_case_t> {};

TEST_P(second_interruption, removes_what_this_run_made_and_did_not_put_in_place) {
    const second_case_t& c = GetParam();
    const case_folder_t dir;
#ifdef _WIN32
    EXPECT_EXIT(
        {
            plat_catch_interrupts();
            c.steps(dir.path);
            press_ctrl_c_twice();
        },
        testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
#else
    EXPECT_EXIT(
        {
            plat_catch_interrupts();
            c.steps(dir.path);
            std::raise(SIGINT); // noted
            std::raise(SIGINT); // ends the process
        },
        testing::KilledBySignal(SIGINT), "");
#endif
    EXPECT_EQ(files_in(dir.path), c.left);
}

#ifdef _WIN32
TEST_P(second_interruption, removes_the_same_with_no_heap_and_no_lock_that_a_stopped_thread_may_hold) {
    const second_case_t& c = GetParam();
    const case_folder_t dir;
    EXPECT_EXIT(
        {
            c.steps(dir.path);
            clean_up_while_holding_locks();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(files_in(dir.path), c.left);
}
#endif

INSTANTIATE_TEST_SUITE_P(cases, second_interruption, testing::ValuesIn(SECOND_CASES), case_name);

} // namespace
