// Scratch folders for the tests; see scratch_dir.h.
#include "scratch_dir.h"

#include <atomic>
#include <random>
#include <sstream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// Gives each test a uniquely named folder, reads and writes its files in binary so that line ends
// stay as they are, and deletes the tree in the destructor. Relative names given by a test go
// through path_in before they reach the file system. copy_from stores its files through write, and
// both read and files take their bytes from slurp.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The path of the UTF-8 relative name `name` inside `dir`. On Windows a path beyond the
// old 260-character limit takes the "\\?\" form, which the test's own file calls need.
fs::path path_in(const fs::path& dir, const std::string& name) {
    // The u8string makes the path decode the name as UTF-8; a plain string would be read in the
    // ANSI code page on Windows.
    fs::path path = dir / fs::path(std::u8string(name.begin(), name.end()));
#ifdef _WIN32
    // Windows does not turn "/" into "\" in a "\\?\" path, so this comes before the prefix. The
    // limit of 260 counts the ending null: 259 characters still fit.
    path.make_preferred();
    if (path.native().size() > 259) path = L"\\\\?\\" + path.native();
#endif
    return path;
}

#ifdef _WIN32
// Removes the folder `path` ("\\?\" form) and everything in it; the standard library's
// remove_all does not reach paths beyond the old limit here.
void remove_tree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two would recurse into the same folder or its parent without end.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            const DWORD kind = found.dwFileAttributes;
            if (!(kind & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(child.c_str());
            else if (kind & FILE_ATTRIBUTE_REPARSE_POINT) RemoveDirectoryW(child.c_str());
            else remove_tree(child);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}
#endif

} // namespace

scratch_dir_t::scratch_dir_t() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    const fs::path base = fs::temp_directory_path();
    // create_directory returns false for a folder that already exists, and another name is tried.
    do {
        dir = base / ("ammo_adjust_test_" + std::to_string(seed()) + "_" + std::to_string(counter++));
    } while (!fs::create_directory(dir));
}

scratch_dir_t::~scratch_dir_t() {
    std::error_code ignored;
    // A test may have taken away the owner's rights to this folder, without which its entries
    // could not be removed.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
    remove_tree(L"\\\\?\\" + fs::absolute(dir).make_preferred().native());
#else
    fs::remove_all(dir, ignored);
#endif
}

void scratch_dir_t::write(const std::string& name, const std::string& bytes) const {
    const fs::path path = path_in(dir, name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void scratch_dir_t::copy_from(const fs::path& from) const {
    for (const auto& entry : fs::recursive_directory_iterator(from))
        if (entry.is_regular_file()) write(fs::relative(entry.path(), from).generic_string(), slurp(entry.path()));
}

void scratch_dir_t::remove(const std::string& name) const { fs::remove(path_in(dir, name)); }

std::string scratch_dir_t::read(const std::string& name) const {
    const fs::path path = path_in(dir, name);
    // slurp gives "" for a file it cannot open, so a missing one is told apart here from an empty
    // one.
    return fs::exists(path) ? slurp(path) : "<missing>";
}

std::map<std::string, std::string> scratch_dir_t::files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::u8string utf8 = fs::relative(entry.path(), dir).generic_u8string();
        found[std::string(utf8.begin(), utf8.end())] = slurp(entry.path());
    }
    return found;
}
