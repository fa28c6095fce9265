// Scratch folder, file and check helpers of the fuzz targets; see support.h.
#include "support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

FILE* check_stream = stderr;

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
            path = fs::temp_directory_path() / ("ammo_fuzz_" + std::to_string(seed()));
        } while (!fs::create_directory(path));
        std::atexit(remove_scratch);
        return path.string() + "/";
    }());
    return dir;
}

void fuzz_write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(fuzz_scratch_dir() + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fuzz_check(out.good(), "scratch file written");
}

bool fuzz_read_file(const std::string& name, std::string& bytes) {
    std::ifstream in(fuzz_scratch_dir() + name, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::vector<std::string> fuzz_list_files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fuzz_scratch_dir()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void fuzz_clear_scratch() {
    for (const auto& entry : fs::directory_iterator(fuzz_scratch_dir())) fs::remove_all(entry.path());
}
