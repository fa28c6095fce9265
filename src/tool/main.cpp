// ammo_adjust: loads its configuration and the files named on the command line into
// one LTX database, then rewrites each named file with its ammunition parameters scaled.
//   ammo_adjust weapons/ammo.ltx   ->   "Modifying ammo", weapons/ammo.ltx rewritten,
//                                       the original kept as weapons/ammo.ltx.bak
#include "adjust.h"
#include "ltx.h"
#include "platform.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    plat_prepare_writes();
    const std::vector<std::string> args = plat_expand_args(argc, argv);
    if (args.size() <= 1) {
        std::printf("USAGE: %s file1 [file2 ...]\n", get_fname(args.empty() ? "" : args[0].c_str()));
        return 1;
    }
    const std::string config = make_config_path(args[0].c_str());
    ltx_data_t data;
    ltx_init_data(&data);
    // Released on every way out, failures included, so nothing is left to leak checks.
    struct clear_at_exit_t {
        ltx_data_t* data;
        ~clear_at_exit_t() { ltx_clear_data(data); }
    } clear_at_exit{&data};
    if (ltx_load_file(&data, config.c_str()) != 0) {
        std::printf("Error loading %s\n", config.c_str());
        return 1;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        if (ltx_load_file(&data, args[i].c_str()) != 0) {
            std::printf("Error loading %s\n", args[i].c_str());
            return 1;
        }
    }
    ltx_complete_data(&data);
    for (size_t i = 1; i < args.size(); ++i) {
        std::printf("Modifying %s\n", get_fname(args[i].c_str()));
        if (modify_file(args[i].c_str(), &data) != 0) {
            std::printf("Error adjusting %s\n", args[i].c_str());
            return 1;
        }
    }
    return 0;
}
