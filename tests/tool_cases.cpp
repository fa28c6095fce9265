// The runner of the tool's end-to-end case tables; see tool_cases.h.
#include "tool_cases.h"

#include "text_mode.h"

#include <filesystem>

namespace {

// The length test comes first because size() - 4 would wrap round for a shorter name. A backup
// that the case started with is not new and has to stay.
bool is_new_backup(const tool_case_t& c, const std::string& name, const std::string& bytes) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0 && bytes != GONE &&
           !c.before.count(name);
}

// A rerun with the same factors, the backups that the run made moved away, changes
// nothing: the run recorded every base it scaled from.
void check_rerun(const scratch_t& scratch, const tool_case_t& c, files_t expected) {
    bool backed_up = false;
    for (const auto& [name, bytes] : c.changed)
        if (is_new_backup(c, name, bytes)) {
            // A backup left in place would stop the rerun from rewriting its file, and a second
            // scaling would then not show up as a "Changing" line.
            scratch.remove(name);
            expected.erase(name);
            backed_up = true;
        }
    // A run that failed or made no backup has nothing to prove by a rerun.
    if (c.status != 0 || !backed_up) return;
    const tool_run_t rerun = run_tool(scratch, c.args, c.options);
    EXPECT_EQ(rerun.status, 0) << rerun.out;
    EXPECT_EQ(rerun.out.find("Changing ["), std::string::npos) << rerun.out;
    EXPECT_EQ(scratch.files(), expected);
}

} // namespace

files_t set_up_case(const scratch_t& scratch, const tool_case_t& c, const tool_table_t& table) {
    files_t expected;
    files_t before = c.before;
    // A case can override the table's configuration with its own entry, or map the name to GONE to
    // run without one.
    if (!table.config.empty() && !before.count("ammo_adjust.ltx")) before["ammo_adjust.ltx"] = table.config;
    for (const auto& [name, bytes] : before) {
        if (bytes == GONE) {
            scratch.remove(name);
            expected.erase(name);
            continue;
        }
        scratch.write(name, bytes);
        expected[name] = bytes;
    }
    // Links come after the writes because a hard link needs its target to exist.
    for (const auto& [name, file] : c.links) {
        std::filesystem::create_hard_link(scratch.dir / file, scratch.dir / name);
        expected[name] = expected[file];
    }
    // Here the case lists the complete folder after the run, so the starting files are not merged
    // in.
    if (table.whole_folder) return c.changed;
    for (const auto& [name, bytes] : c.changed) {
        if (bytes == GONE) expected.erase(name);
        else expected[name] = bytes;
    }
    return expected;
}

void check_case(const scratch_t& scratch, const tool_case_t& c, const tool_table_t& table,
                files_t expected) {
    const tool_run_t run = run_tool(scratch, c.args, c.options);

    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, as_written(in_scratch(scratch, c.out)));
    EXPECT_EQ(run.err, as_written(c.err));
    EXPECT_EQ(scratch.files(), expected);
    // This comes last because it deletes the new backups that the comparison above still needs.
    if (table.rerun) check_rerun(scratch, c, expected);
}

void run_case(const tool_case_t& c, const tool_table_t& table) {
    scratch_t scratch;
    // The argument is evaluated before check_case starts, so the files are in place when the tool
    // runs.
    check_case(scratch, c, table, set_up_case(scratch, c, table));
}
