// temp_dir.h - a fresh folder for the files a test writes at run time, removed with all
// it holds when the test is done; and whole-file reads and writes as bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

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

// A new, empty folder under the system's temporary folder, named after the running test.
struct temp_dir_t {
    temp_dir_t() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::random_device random;
        path = (std::filesystem::temp_directory_path() /
                ("ammo_" + std::string(test->name()) + "_" + std::to_string(random())))
                   .string();
        std::filesystem::create_directories(path);
    }
    ~temp_dir_t() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    temp_dir_t(const temp_dir_t&) = delete;
    temp_dir_t& operator=(const temp_dir_t&) = delete;

    // `name` inside the folder, joined with "/".
    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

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
