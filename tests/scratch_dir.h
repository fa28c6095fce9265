// scratch_dir.h - a fresh folder for the files a test writes at run time, removed with
// everything in it when the test is done; and whole-file reads and writes as bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// A new, empty folder under the system's temporary folder, of a name no other test has.
struct scratch_dir_t {
    std::filesystem::path dir;
    scratch_dir_t();
    ~scratch_dir_t();
    scratch_dir_t(const scratch_dir_t&) = delete;
    scratch_dir_t& operator=(const scratch_dir_t&) = delete;

    // The folder as the system spells it, and `name` inside it joined with "/".
    std::string path() const { return dir.string(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

    // Relative paths are UTF-8 and may be longer than the old Windows path limit.
    // Writes `bytes` exactly to the relative path `name`, creating its folders.
    void write(const std::string& name, const std::string& bytes) const;
    // Copies every file below the folder `from` to the same relative path here.
    void copy_from(const std::filesystem::path& from) const;
    // Removes the file at the relative path `name`, when there is one.
    void remove(const std::string& name) const;
    // The bytes of the relative path `name`; "<missing>" when it does not exist.
    std::string read(const std::string& name) const;
    // Every file below the folder, by relative path with '/' separators. On Windows,
    // paths within the old limit only.
    std::map<std::string, std::string> files() const;
};

// Writes `bytes` to `path` exactly, making the folders above it.
inline void write_file(const std::string& path, const std::string& bytes) {
    const std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes `dir` the working directory for as long as it lives.
struct working_dir_t {
    explicit working_dir_t(const std::string& dir) : saved(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~working_dir_t() { std::filesystem::current_path(saved); }
    working_dir_t(const working_dir_t&) = delete;
    working_dir_t& operator=(const working_dir_t&) = delete;

    std::filesystem::path saved;
};
