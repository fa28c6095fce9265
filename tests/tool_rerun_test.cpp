// End-to-end tests of reruns over the bundled examples: a tree rewritten one file at a
// time, in any order, with each backup moved away in between, ends with the values of
// one run over all its files, and no original value is lost on the way.
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using files_t = std::map<std::string, std::string>;

const std::string BASE = "configs/weapons/ammo_base.ltx";
const std::string RIFLE = "configs/ammo_rifle.ltx";
const std::string PISTOL = "configs/ammo_pistol.ltx";

// Runs the tool on one file with the tree as context, then moves its backup away as a
// user does before the next run.
void run_on(const scratch_t& scratch, const std::string& file) {
    SCOPED_TRACE(file);
    const tool_run_t run = run_tool(scratch, {"--context", RIFLE, file});
    ASSERT_EQ(run.status, 0) << run.out;
    fs::remove(scratch.dir / (file + ".bak"));
}

files_t tree_of(const scratch_t& scratch) {
    return {{BASE, scratch.read(BASE)}, {RIFLE, scratch.read(RIFLE)}, {PISTOL, scratch.read(PISTOL)}};
}

TEST(rerun, over_the_examples_file_by_file_in_any_order_ends_as_one_run_over_all_files) {
    scratch_t whole;
    whole.copy_from(AMMO_EXAMPLES);
    const tool_run_t run = run_tool(whole, {"--context", RIFLE, BASE, RIFLE, PISTOL});
    ASSERT_EQ(run.status, 0) << run.out;
    const files_t expected = tree_of(whole);

    const std::vector<std::vector<std::string>> orders = {
        {BASE, RIFLE, PISTOL}, {PISTOL, RIFLE, BASE}, {RIFLE, BASE, PISTOL}};
    for (const std::vector<std::string>& order : orders) {
        SCOPED_TRACE(order[0] + ", " + order[1] + ", " + order[2]);
        scratch_t scratch;
        scratch.copy_from(AMMO_EXAMPLES);
        for (const std::string& file : order) run_on(scratch, file);
        EXPECT_EQ(tree_of(scratch), expected);
    }
}

// The parent's file first, alone: its sections get old_ lines, which the children inherit.
// Each child still takes its own value as its base and records it.
TEST(rerun, a_child_takes_its_own_value_as_base_after_its_parent_was_rewritten) {
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    ASSERT_EQ(run_tool(scratch, {BASE}).status, 0);
    fs::remove(scratch.dir / (BASE + ".bak"));

    const tool_run_t run = run_tool(scratch, {RIFLE});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written("Modifying ammo_rifle\n"
                                  "Changing [ammo_rifle_fmj]->k_hit from 1.1000 to 1.3750\n"
                                  "Changing [ammo_rifle_fmj]->k_impulse from 1.2000 to 1.8000\n"
                                  "Changing [ammo_rifle_ap]->k_hit from 0.9500 to 1.1875\n"
                                  "Changing [ammo_marksman]->k_dist from 1.3000 to 1.4300\n"
                                  "Changing [ammo_marksman]->k_hit from 1.8000 to 1.8750\n"
                                  "Changing [ammo_marksman]->k_impulse from 2.0000 to 3.0000\n"
                                  "Changed 6 values in 3 sections of 1 file\n"
                                  "NOTE: left alone: 1 section of class WEAPON that set these keys; "
                                  "add WEAPON to classes in [setting_scope] to scale them\n"));
    EXPECT_EQ(scratch.read(RIFLE),
              "; Rifle cartridges.\n"
              "#include \"weapons\\ammo_base.ltx\"\n"
              "\n"
              "[ammo_rifle_fmj]:ammo_base\n"
              "description         = txt_ammo_rifle_fmj\n"
              "inv_weight          = 0.011\n"
              "k_hit               = 1.3750\n"
              "old_k_hit       = 1.1000\n"
              "k_impulse           = 1.8000\n"
              "old_k_impulse   = 1.2000\n"
              "k_pierce            = 1.05\n"
              "\n"
              "[ammo_rifle_ap]:ammo_rifle_fmj\n"
              "description         = txt_ammo_rifle_ap\n"
              "k_hit = 1.1875                        ; less damage, more piercing\n"
              "old_k_hit       = 0.9500\n"
              "k_pierce = 1.6\n"
              "\n"
              "[ammo_marksman]:ammo_base\n"
              "inv_weight          = 0.025\n"
              "k_dist              = 1.4300\n"
              "old_k_dist      = 1.3000\n"
              "k_hit               = 1.8750\n"
              "old_k_hit           = 1.5           ; recorded by an earlier run\n"
              "k_impulse           = 3.0000\n"
              "old_k_impulse   = 2.0000\n"
              "\n"
              "[grenade_launcher_round]\n"
              "class               = WEAPON        ; not ammunition: copied unchanged\n"
              "k_hit               = 3\n"
              "inv_weight          = 0.25\n");
}

} // namespace
