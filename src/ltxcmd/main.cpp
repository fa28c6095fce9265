// ltx: loads LTX files as ammo_adjust loads them, with includes and inheritance, and
// prints what the database holds, for people and for scripts.
//   ltx get ammo_rifle_ap k_hit configs/ammo_rifle.ltx   ->   "0.95"
// Exit status as grep has it: 0 found, 1 not there, 2 a usage error or a failed load.
#include "args.h"
#include "commands.h"
#include "ltx.h"
#include "platform.h"
#include "weather.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FOUND = 0;
constexpr int TROUBLE = 2;

// Standard output as the answer goes out: the errno of the first write that failed; 0
// while all went well.
struct answer_out_t {
    int error = 0;
};

void print(answer_out_t& out, const std::string& text) {
    const int error = plat_write_out(text.data(), text.size());
    if (out.error == 0) out.error = error;
}

// `status` once the whole answer is out; TROUBLE, after saying why on standard error,
// when it could not be written:
//   ltx sections a.ltx > /dev/full   ->   "ERROR: cannot write the answerNo space left on device"
int deliver(answer_out_t& out, int status) {
    if (std::fflush(stdout) != 0 && out.error == 0) out.error = plat_failure_errno();
    if (out.error == 0) return status;
    ltx_report_error_to(stderr, out.error, "ERROR: cannot write the answer");
    return TROUBLE;
}

// Loads the files of `line` and answers its command from them, through its row of
// LTX_COMMANDS; after a failed load only a command that answers from what was loaded
// does, with status TROUBLE.
int answer(const command_line_t& line) {
    ltx_data_t data;
    ltx_init_data(&data);
    data.messages = stderr;
    // Released on every way out, so nothing is left to leak checks. Optimized builds leave
    // it to the end of the process, which frees it all at once.
    struct clear_at_exit_t {
        ltx_data_t* data;
        ~clear_at_exit_t() {
#if !AMMO_KEEP_AT_EXIT
            ltx_clear_data(data);
#endif
        }
    } clear_at_exit{&data};
    const ltx_command_t* command = find_command(line.command);
    const bool loaded = load_files(&data, plat_expand_args(line.files));
    if (!loaded && !command->after_failure)
        return TROUBLE;
    std::string text;
    const int status = command->answer(line, &data, text);
    answer_out_t out;
    print(out, text);
    return deliver(out, loaded ? status : TROUBLE);
}

} // namespace

int main(int argc, char** argv) {
    plat_prepare_writes();
    std::vector<std::string> args = plat_args(argc, argv);
    if (!args.empty()) args.erase(args.begin());
    command_line_t line;
    std::string error;
    if (parse_command_line(args, line, error) != 0) {
        if (!error.empty())
            std::fprintf(stderr, "%s\n", error.c_str());
        std::fputs(LTX_USAGE, stderr);
        return TROUBLE;
    }
    answer_out_t out;
    if (line.help) {
        print(out, LTX_USAGE);
        print(out, LTX_HELP);
        return deliver(out, FOUND);
    }
    if (line.match) {
        print(out, match_text(*line.match));
        return deliver(out, FOUND);
    }
    return answer(line);
}
