// Scratch folder, file and check helpers of the fuzz targets; see support.h.
#include "support.h"

#include "memory_files.h"
#include "platform.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifndef AMMO_FILES_IN_MEMORY
#error "the fuzz targets keep their files in memory: build them with the fuzz preset"
#endif

namespace {

// Stays plain stderr when the copy in LLVMFuzzerInitialize cannot be made.
FILE* check_stream = stderr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Made before stdout is redirected, so that a failed freopen is already reported through the
    // copy.
    if (FILE* saved = fdopen(dup(2), "w")) check_stream = saved;
    if (!std::freopen("/dev/null", "w", stdout)) fuzz_check(false, "stdout to /dev/null");
    return 0;
}

void fuzz_check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(check_stream, "CHECK FAILED: %s\n", what);
    // abort need not flush open streams, so without this the message could be lost in the buffer.
    std::fflush(check_stream);
    std::abort();
}

const std::string& fuzz_scratch_dir() {
    // The static's initializer runs once, so later calls reuse the folder and do not make it
    // again.
    static const std::string dir = [] {
        const std::string path = "/scratch";
        fuzz_check(mem_make_folder(path.c_str()) == 0, "scratch folder made");
        return path + "/";
    }();
    return dir;
}

void fuzz_write_file(const std::string& name, const std::string& bytes) {
    FILE* out = plat_fopen((fuzz_scratch_dir() + name).c_str(), "wb");
    fuzz_check(out != nullptr, "scratch file created");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the condition, so the file is closed even after a short write; its
    // result also covers bytes still buffered.
    fuzz_check(std::fclose(out) == 0 && written, "scratch file written");
}

// A failed open leaves `bytes` as it was; a failed read leaves the part read so far.
bool fuzz_read_file(const std::string& name, std::string& bytes) {
    FILE* in = plat_fopen((fuzz_scratch_dir() + name).c_str(), "rb");
    if (!in) return false;
    bytes.clear();
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, got);
    // Taken before fclose, after which the stream may not be used.
    const bool read = !std::ferror(in);
    std::fclose(in);
    return read;
}

std::vector<std::string> fuzz_list_files() { return mem_folder_names(fuzz_scratch_dir().c_str()); }

void fuzz_clear_scratch() {
    // The loop walks a vector of names returned by value, so removing entries does not disturb it.
    for (const std::string& name : fuzz_list_files())
        fuzz_check(plat_remove((fuzz_scratch_dir() + name).c_str()) == 0, "scratch entry removed");
}
