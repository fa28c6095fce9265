// Child-process runner and scratch folders for the end-to-end tests.
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const char* const TOOL_NAME = "ammo_adjust.exe";
#else
const char* const TOOL_NAME = "ammo_adjust";
#endif

} // namespace

scratch_t::scratch_t() { fs::copy_file(AMMO_TOOL_PATH, dir / TOOL_NAME); }

std::map<std::string, std::string> scratch_t::files() const {
    std::map<std::string, std::string> found = scratch_dir_t::files();
    found.erase(TOOL_NAME);
    return found;
}

std::string in_scratch(const scratch_t& scratch, const std::string& text) {
    if (text.find('{') == std::string::npos) return text;
    const fs::path dir = fs::canonical(scratch.dir);
    std::string out = text;
    for (const auto& [name, path] : {std::pair{std::string("{dir}"), dir.string()},
                                     std::pair{std::string("{tmp}"), dir.parent_path().string()}})
        for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + path.size()))
            out.replace(at, name.size(), path);
    return out;
}

tool_run_t run_tool(const scratch_t& scratch, const std::vector<std::string>& args,
                    const run_options_t& options, const std::string& argv0) {
    return run_program(scratch, scratch.dir / TOOL_NAME, args, options, argv0);
}

#ifndef _WIN32
namespace {

// Takes on the user and groups of `options` in the child; false when that failed.
bool become_user(const run_options_t& options) {
    if (options.user < 0) return true;
    std::vector<gid_t> groups(options.groups.begin(), options.groups.end());
    return setgroups(groups.size(), groups.data()) == 0 &&
           setgid(static_cast<gid_t>(options.group)) == 0 &&
           setuid(static_cast<uid_t>(options.user)) == 0;
}

std::vector<std::string> split_words(const char* text) {
    std::vector<std::string> words;
    std::istringstream in(text ? text : "");
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Reads both pipes to their ends at once, so neither child stream can block on a full
// pipe; kills the child `kill_after_us` microseconds after the start unless that is -1,
// and closes the output pipe once `out` holds `close_at` unless that is empty.
void drain(int out_fd, int err_fd, std::string& out, std::string& err, pid_t pid,
           long long kill_after_us, const std::string& close_at) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = 2;
    const auto kill_at = std::chrono::steady_clock::now() + std::chrono::microseconds(kill_after_us);
    bool pending_kill = kill_after_us >= 0;
    while (open_count > 0) {
        int timeout = -1;
        if (pending_kill) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                kill_at - std::chrono::steady_clock::now());
            timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
            if (timeout == 0) {
                kill(pid, SIGKILL);
                pending_kill = false;
                timeout = -1;
            }
        }
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) break;
        if (ready == 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) sinks[i]->append(buf, static_cast<size_t>(n));
            const bool closing = i == 0 && !close_at.empty() && out.find(close_at) != std::string::npos;
            if (n <= 0 || closing) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

} // namespace

// Root only, and not under a wrapper: the wrapper lives in the checkout, which the other
// user may not be allowed to enter (a clone in a folder of mode 0700).
bool can_run_as() {
    const char* wrapper = std::getenv("AMMO_TOOL_WRAPPER");
    return geteuid() == 0 && !(wrapper && *wrapper);
}

tool_run_t run_program(const scratch_t& scratch, const fs::path& program,
                       const std::vector<std::string>& args, const run_options_t& options,
                       const std::string& argv0) {
    std::vector<std::string> words = split_words(std::getenv("AMMO_TOOL_WRAPPER"));
    const std::string tool = program.string();
    const bool wrapped = !words.empty();
    // A wrapper gets the tool's full path, or the path a test starts it by, so that the
    // tool sees the argv[0] it sees without one.
    const bool by_path = argv0.find('/') != std::string::npos;
    words.push_back(wrapped && !by_path ? tool : argv0);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string home = fs::canonical(scratch.dir).string();
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        if (!options.stdout_path.empty()) {
            const int fd = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
            close(fd);
        }
        dup2(err_pipe[1], 2);
        close(out_pipe[0]), close(out_pipe[1]), close(err_pipe[0]), close(err_pipe[1]);
        if (chdir(scratch.dir.c_str()) != 0) _exit(126);
        if (options.file_size_limit >= 0) {
            // SIGXFSZ keeps its default action: the tool must ignore it itself. A wrapper
            // such as valgrind writes files of its own before the tool starts, and must
            // not be killed for them.
            if (wrapped) std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
        if (!become_user(options)) _exit(125);
        if (wrapped) execvp(argv[0], argv.data());
        else execv(tool.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    tool_run_t run;
    drain(out_pipe[0], err_pipe[0], run.out, run.err, pid, options.kill_after_us, options.close_out_at);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}
#else
bool can_run_as() { return false; }

namespace {

// One argument as the C runtime's command-line parser reads it back: quoted when it is
// empty or holds blanks or quotes, with the backslashes before a quote doubled.
std::string quote_argument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + '"';
}

// The UTF-16 form of a UTF-8 text, as the child's command line carries it.
std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// A temporary file for one of the child's output streams, inheritable by the child
// and deleted when the last handle to it closes.
HANDLE capture_file(const char* stream) {
    static std::atomic<unsigned> counter{0};
    const fs::path path = fs::temp_directory_path() /
                          ("ammo_adjust_" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(counter++) + "." + stream);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// Everything written to a capture file, read from its start; closes the file.
std::string collect(HANDLE file) {
    std::string bytes;
    LARGE_INTEGER start{};
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(file, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
    CloseHandle(file);
    return bytes;
}

} // namespace

tool_run_t run_program(const scratch_t& scratch, const fs::path& program,
                       const std::vector<std::string>& args, const run_options_t& options,
                       const std::string& argv0) {
    if (options.file_size_limit >= 0 || !options.environment.empty() || options.kill_after_us >= 0 ||
        options.user >= 0 || !options.stdout_path.empty() || !options.close_out_at.empty()) {
        ADD_FAILURE() << "run_options_t is honoured on POSIX systems only";
        return {};
    }
    std::string command = quote_argument(argv0);
    for (const std::string& arg : args) command += ' ' + quote_argument(arg);
    std::wstring command_line = widen(command);

    tool_run_t run;
    HANDLE out = capture_file("out");
    HANDLE err = capture_file("err");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION child{};
    const std::wstring tool = program.wstring();
    const std::wstring folder = scratch.dir.wstring();
    // Under Wine, starting a process now and then fails with ERROR_INTERNAL_ERROR while
    // many start at once; the program has not run then, so starting it again is safe.
    bool started = false;
    for (int attempt = 0; !started && attempt < 5; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                  CreateProcessW(tool.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, folder.c_str(), &startup, &child);
    }
    if (!started) ADD_FAILURE() << "the program did not start: error " << GetLastError();
    if (started) {
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        // Exception codes (0xC0000005 and the like) mean the tool did not exit by itself.
        run.status = code >= 0xC0000000u ? -1 : static_cast<int>(code);
        if (run.status == -1) ADD_FAILURE() << "the program ended with exception 0x" << std::hex << code;
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) run.out = collect(out);
    if (err != INVALID_HANDLE_VALUE) run.err = collect(err);
    return run;
}
#endif
