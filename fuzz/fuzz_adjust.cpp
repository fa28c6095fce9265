// The adjuster on an arbitrary file a.ltx with a fixed configuration, in the scratch
// folder, called the way main calls it. When the file loads, the rewrite succeeds; when
// a value changes, the backup holds the input byte for byte, and the new file is the
// input with nothing but key lines rewritten and old_ lines added:
//   "k_hit = 1.2 ; x\n"  ->  "k_hit = 1.8000 ; x\n" "old_k_hit       = 1.2000\n"
// The new file loads into the same lines, but for each change that the messages report. When no value
// changes, or the file does not load, nothing is written and the file is untouched.
#include "settings.h"
#include "ltx.h"
#include "claims.h"
#include "rewrite_check.h"
#include "support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Factors of every kind: one, large, negative, zero, not a number, and a key without any.
const char* const CONFIG = "[setting_multipliers]\n"
                           "inv_weight = 1\n"
                           "k_dist = 1e30\n"
                           "k_disp = -0.5\n"
                           "k_hit = 1.5\n"
                           "k_impulse = 2\n"
                           "k_pierce = 0\n"
                           "impair = abc\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    if (input.find("..") != std::string::npos) return -1; // includes stay in the scratch folder
    fuzz_write_file("ammo_adjust.ltx", CONFIG);
    fuzz_write_file("a.ltx", input);
    const std::string dir = fuzz_scratch_dir();
    const std::string path = dir + "a.ltx";

    ltx_data_t data;
    ltx_init_data(&data);
    data.whole_line_sects = setting_sects;
    fuzz_check(ltx_load_file(&data, (dir + "ammo_adjust.ltx").c_str()) == 0, "the configuration loads");
    if (ltx_load_file(&data, path.c_str()) == 0) {
        ltx_complete_data(&data);
        int status = 1;
        const std::string said = printed_by_rewrite(path.c_str(), &data, &status);
        fuzz_check(status == 0, "a file that loads is rewritten");
        check_rewrite(input);
        check_claims(input, said, dir, &data);
    } else {
        std::string after;
        fuzz_check(fuzz_read_file("a.ltx", after) && after == input,
                   "a file that does not load is untouched");
        fuzz_check(fuzz_list_files() == std::vector<std::string>{"a.ltx", "ammo_adjust.ltx"},
                   "a file that does not load gets no backup");
    }
    ltx_clear_data(&data);
    fuzz_clear_scratch();
    return 0;
}
