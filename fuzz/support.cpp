// Scratch folder, file and check helpers of the fuzz targets; see support.h.
#include "support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

FILE* check_stream = stderr;

// Where scratch folders go: a file system in memory where the system has one, so that
// the files each input writes, links and renames cost no disk; else the temporary folder.
fs::path scratch_parent() {
    std::error_code ignored;
    if (fs::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return fs::temp_directory_path();
}

void remove_scratch() {
    std::error_code ignored;
    fs::remove_all(fuzz_scratch_dir(), ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (FILE* saved = fdopen(dup(2), "w")) check_stream = saved;
    if (!std::freopen("/dev/null", "w", stdout)) fuzz_check(false, "stdout to /dev/null");
    return 0;
}

void fuzz_check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(check_stream, "CHECK FAILED: %s\n", what);
    std::fflush(check_stream);
    std::abort();
}

const std::string& fuzz_scratch_dir() {
    // Never destroyed: the exit handler that removes the folder runs after the
    // destructors of statics made before it was registered.
    static const std::string& dir = *new std::string([] {
        std::random_device seed;
        fs::path path;
        do {
            path = scratch_parent() / ("ammo_fuzz_" + std::to_string(seed()));
        } while (!fs::create_directory(path));
        std::atexit(remove_scratch);
        return path.string() + "/";
    }());
    return dir;
}

// Through stdio rather than streams: each stream made costs the undefined-behaviour
// checker a look at its dynamic type, several system calls, in every run.
void fuzz_write_file(const std::string& name, const std::string& bytes) {
    FILE* out = std::fopen((fuzz_scratch_dir() + name).c_str(), "wb");
    fuzz_check(out != nullptr, "scratch file created");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    fuzz_check(std::fclose(out) == 0 && written, "scratch file written");
}

bool fuzz_read_file(const std::string& name, std::string& bytes) {
    FILE* in = std::fopen((fuzz_scratch_dir() + name).c_str(), "rb");
    if (!in) return false;
    bytes.clear();
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, got);
    const bool read = !std::ferror(in);
    std::fclose(in);
    return read;
}

std::vector<std::string> fuzz_list_files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fuzz_scratch_dir()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void fuzz_clear_scratch() {
    // Entries are files: one unlink each, and remove_all only for anything else.
    std::error_code not_a_file;
    for (const auto& entry : fs::directory_iterator(fuzz_scratch_dir()))
        if (!fs::remove(entry.path(), not_a_file)) fs::remove_all(entry.path());
}
