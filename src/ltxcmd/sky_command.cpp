// `ltx sky` over a loaded database. See sky_command.h.
#include "sky_command.h"

#include "platform.h"
#include "svg.h"
#include "weather.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Fills the temporary file `temp` that `out` writes, closes it and forces it to the disk.
// 0, or the errno of the step that failed.
int fill_temp(FILE* out, const std::string& temp, const std::string& bytes) {
    int error = plat_fill_temp(out, bytes);
    if (error == 0 && plat_sync_files({temp}) != 1)
        error = plat_failure_errno();
    return error;
}

} // namespace

int save_whole_file(const std::string& path, const std::string& bytes) {
    // A link keeps leading to the picture: the file it leads to is the one replaced.
    const std::string target = plat_link_target(path.c_str());
    std::string temp;
    errno = 0;
    FILE* out = plat_create_temp(target.c_str(), &temp);
    if (!out)
        return -1;
    int error = fill_temp(out, temp, bytes);
    // The picture has no backup that a read-only file would have to stay read-only beside.
    if (error == 0 && plat_replace_file(temp.c_str(), target.c_str(), "") != 0)
        error = plat_failure_errno();
    if (error != 0) {
        plat_remove_temp(temp);
        errno = error;
        return -1;
    }
    if (plat_sync_folder(target.c_str()) != 0)
        ltx_report_error_to(stderr, plat_failure_errno(),
                            "WARNING: the folder of %s could not be synced; the picture may not "
                            "survive a power cut",
                            path.c_str());
    return 0;
}

int sky_answer(const command_line_t& line, ltx_data_t* data, std::string& out) {
    out.clear();
    std::vector<weather_row_t> rows;
    if (line.cycle) {
        const ltx_sect_t* cycle = ltx_find_sect(data, line.cycle->c_str());
        if (!cycle) {
            std::fprintf(stderr, "ERROR: no section '%s'\n", line.cycle->c_str());
            return 1;
        }
        rows = cycle_rows(data, cycle);
    } else {
        rows = weather_rows(data);
    }
    if (line.svg && ltx_holds_file(data, line.svg->c_str())) {
        std::fprintf(stderr, "ERROR: the picture '%s' would replace a file that was read\n",
                     line.svg->c_str());
        return 2;
    }
    if (line.svg && save_whole_file(*line.svg, weather_svg(rows)) != 0) {
        ltx_report_error_to(stderr, errno, "ERROR: cannot write the picture '%s'", line.svg->c_str());
        return 2;
    }
    out = line.json ? weather_json(rows) : weather_text(rows);
    return rows.empty() ? 1 : 0;
}
