// read_floor: the floor of bench/wine.sh. Opens each file named in LIST (one path a line,
// relative to the current folder), reads it whole in one read, splits it into lines and
// closes it: the least that loading the same files can cost, start-up included. Prints
// the files, bytes and lines it read.
//   read_floor LIST   ->   "478 files, 6011825 bytes, 301712 lines"
// On Windows through the wide-character API, as the tool opens files there; elsewhere
// through open and read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The bytes of the file at `path` in `bytes`; false when it cannot be opened or read.
#ifdef _WIN32
bool read_whole(const std::string& path, std::vector<char>& bytes) {
    std::wstring wide(path.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    if (n <= 0) return false;
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    DWORD got = 0;
    const bool ok = GetFileSizeEx(file, &size) != 0 && (bytes.resize(static_cast<size_t>(size.QuadPart)), true) &&
                    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) != 0;
    CloseHandle(file);
    bytes.resize(got);
    return ok;
}
#else
bool read_whole(const std::string& path, std::vector<char>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    const bool sized = fstat(fd, &st) == 0;
    if (sized) bytes.resize(static_cast<size_t>(st.st_size));
    const ssize_t got = sized ? read(fd, bytes.data(), bytes.size()) : -1;
    close(fd);
    if (got < 0) return false;
    bytes.resize(static_cast<size_t>(got));
    return true;
}
#endif

// The lines of `bytes`, each cut at its line feed as the loader cuts them.
size_t count_lines(std::vector<char>& bytes) {
    size_t lines = 0;
    bytes.push_back('\n');
    for (char* p = bytes.data(); p < bytes.data() + bytes.size() - 1; ++lines) {
        char* end = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(bytes.data() + bytes.size() - p)));
        *end = '\0';
        p = end + 1;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_floor LIST\n");
        return 2;
    }
    FILE* list = std::fopen(argv[1], "rb");
    if (!list) {
        std::perror(argv[1]);
        return 1;
    }
    size_t files = 0, total = 0, lines = 0;
    std::vector<char> bytes;
    char line[4096];
    while (std::fgets(line, sizeof line, list)) {
        std::string path(line, std::strcspn(line, "\r\n"));
        if (path.empty()) continue;
        if (!read_whole(path, bytes)) {
            std::fprintf(stderr, "read_floor: cannot read %s\n", path.c_str());
            return 1;
        }
        ++files;
        total += bytes.size();
        lines += count_lines(bytes);
    }
    std::fclose(list);
    std::printf("%zu files, %zu bytes, %zu lines\n", files, total, lines);
    return 0;
}
