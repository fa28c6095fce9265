// End-to-end tests: the real ammo_adjust on real files in a scratch folder, checking the
// exit status, every byte it prints and every file it leaves behind.
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using files_t = std::map<std::string, std::string>;

// The bytes of a literal, NUL bytes inside it included.
template <size_t N> std::string bytes(const char (&text)[N]) { return std::string(text, N - 1); }

// A file that must not exist afterwards.
const std::string GONE = "<missing>";

// 3e38 and its square as doubles, with four decimals.
const char* const LONG_3E38 = "300000000000000012135895401846682943488.0000";
// Each text is the full decimal expansion of a double, so the digits after about the sixteenth are
// not zeros. This one has 77 digits before the point, 82 characters with its decimals, and the
// other has 39 and 44. The case that uses them starts from the short line "k_hit=3e38" and must
// end with both written out whole.
const char* const LONG_9E76 =
    "90000000000000007449288193149472814107960597353124881922914373379669916385280.0000";

// Used by each case that gives no ammo_adjust.ltx of its own, so most sums in the table start
// here: k_hit 1.2 becomes 1.8, k_impulse 3 becomes 6 and any k_pierce becomes 0. The factor 1 for
// inv_weight leaves its line byte for byte as it was, and so does a key that has no factor here,
// such as k_dist.
const std::string CONFIG = "[setting_multipliers]\n"
                           "k_hit = 1.5\n"
                           "k_impulse = 2\n"
                           "k_pierce = 0\n"
                           "inv_weight = 1\n";

// A case gives the folder before the run and, in changed, the differences after it. A file missing
// from changed must come out exactly as it went in, and a file that is not expected at all fails
// the case. A backup that the run makes is therefore a difference too and needs an entry with the
// original text.
struct tool_case_t {
    const char* name;
    files_t before;                 // ammo_adjust.ltx is CONFIG unless given here
    std::vector<std::string> args;
    int status;
    std::string out;
    files_t changed;                // files that differ afterwards (GONE: removed)
    std::string err = "";
};

// The system's texts for the errors the cases provoke; the Windows runtime words them
// the same way.
const std::string EXISTS = "File exists\n";
// These texts are expected in err, while the tool's own half of the message is expected in out and
// has no line end. That is why expected outputs run together, as in "Error opening file
// 'missing.ltx'Error loading missing.ltx": the line end between the two halves goes to the other
// stream with the system's text.
const std::string NO_FILE = "No such file or directory\n";
// Opening a name that holds "*" or "?": on Windows no file can have such a name.
#ifdef _WIN32
const std::string WILDCARD_NAME = "Invalid argument\n";
#else
// NO_FILE has to stay defined above this line. Objects at namespace scope in one file are
// initialised in the order of their definitions, and copying a string before its own
// initialisation is undefined. The table below copies these constants as well and depends on the
// same order.
const std::string WILDCARD_NAME = NO_FILE;
#endif

// A new value is the base times the factor. The base is the section's own old_ line if it has one,
// else the current value, which is then recorded as old_ right after the key. So 1.2 with factor
// 1.5 becomes 1.8000 with old_k_hit 1.2000, and a later factor 2 gives 2.4000, not 3.6000. A value
// whose result is the same number is left as written, and a file without a changed value gets no
// backup. Within a section the changes are printed in the tool's key order, k_impulse before
// k_pierce for example, not in the order of the lines.
const tool_case_t CASES[] = {
    {"a value is scaled, its comment kept, and its base recorded after it",
     {{"a.ltx", "[ammo_x]\nclass = AMMO\nk_hit    = 1.2 ; fast\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nclass = AMMO\nk_hit    = 1.8000 ; fast\nold_k_hit       = 1.2000\n"},
      {"a.ltx.bak", "[ammo_x]\nclass = AMMO\nk_hit    = 1.2 ; fast\n"}}},

    {"a key written without blanks gets one blank after the equals sign",
     {{"a.ltx", "[ammo_x]\nk_hit=1.2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit= 1.8000\nold_k_hit       = 1.2000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit=1.2\n"}}},

    {"keys are rewritten in table order and each base follows its line",
     {{"a.ltx", "; lead\n[ammo_x]\nk_pierce = 0.5\nk_impulse = 3\ninv_weight = 0.02\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_impulse from 3.0000 to 6.0000\n"
     "Changing [ammo_x]->k_pierce from 0.5000 to 0.0000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "; lead\n[ammo_x]\nk_pierce = 0.0000\nold_k_pierce    = 0.5000\n"
                "k_impulse = 6.0000\nold_k_impulse   = 3.0000\ninv_weight = 0.02\n"},
      {"a.ltx.bak", "; lead\n[ammo_x]\nk_pierce = 0.5\nk_impulse = 3\ninv_weight = 0.02\n"}}},

    {"a factor of one changes nothing",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 1\nk_dist = 1\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 1.2\nk_dist = 0.7\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a rerun with the same factors computes from the base and changes nothing",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.8000\nold_k_hit       = 1.2000\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a rerun with a new factor recomputes from the base without a second base line",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 2\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 1.8000\nold_k_hit       = 1.2000\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.8000 to 2.4000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 2.4000\nold_k_hit       = 1.2000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1.8000\nold_k_hit       = 1.2000\n"}}},

    {"only sections of class AMMO or without a class are scaled",
     {{"a.ltx", "[lower]\nclass = ammo\nk_hit = 1\n[empty]\nclass =\nk_hit = 1\n"
                "[gun]\nclass = WEAPON\nk_hit = 1\n[plain]\nk_hit = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [plain]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n"
     "NOTE: left alone: 1 section of class ammo that set these keys; "
     "add ammo to classes in [setting_scope] to scale them\n"
     "NOTE: left alone: 1 section of class WEAPON that set these keys; "
     "add WEAPON to classes in [setting_scope] to scale them\n",
     {{"a.ltx", "[lower]\nclass = ammo\nk_hit = 1\n[empty]\nclass =\nk_hit = 1\n"
                "[gun]\nclass = WEAPON\nk_hit = 1\n[plain]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[lower]\nclass = ammo\nk_hit = 1\n[empty]\nclass =\nk_hit = 1\n"
                    "[gun]\nclass = WEAPON\nk_hit = 1\n[plain]\nk_hit = 1\n"}}},

    {"an inherited class counts, an inherited base does not, and inherited keys are not written",
     {{"base.ltx", "[ammo_base]\nclass = AMMO\nk_hit = 1\nold_k_impulse = 2\nk_impulse = 5\n"},
      {"a.ltx", "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_impulse = 3\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_impulse from 3.0000 to 6.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_impulse = 6.0000\nold_k_impulse   = 3.0000\n"},
      {"a.ltx.bak", "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_impulse = 3\n"}}},

    {"of two lines for one key only the later is rewritten, from the later value",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\nk_hit = 2\n"}}},

    {"a longer name that begins with a key is not that key's line",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nk_hit_critical = 0\nk_impulse = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\nk_hit_critical = 0\n"
                "k_impulse = 2.0000\nold_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\nk_hit_critical = 0\nk_impulse = 1\n"}}},

    // A CR before the "[" ends the line's text there: the loader reads a blank line and
    // the section's next lines as [ammo_x]'s, and the rewrite reads them the same way.
    {"a header after a CR is a blank line, and the lines below it stay the section's",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n\r[ammo_y]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n\r[ammo_y]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\n\r[ammo_y]\nk_hit = 2\n"}}},

    // The loader names the line "k_hit x": the section has no k_hit, and the other keys
    // are scaled.
    {"a line named by the key and another word is no key line",
     {{"a.ltx", "[ammo_x]\nk_hit x = 1\nk_impulse = 1\ninv_weight = 5\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit x = 1\nk_impulse = 2.0000\nold_k_impulse   = 1.0000\ninv_weight = 5\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit x = 1\nk_impulse = 1\ninv_weight = 5\n"}}},

    {"comments, lines without equals sign, headers and lines before them stay",
     {{"a.ltx", "k_hit = 1\n[ammo_x]\n; k_hit = 1\n  -- k_hit = 1\nk_hit\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a rewritten last line gains a line end, an untouched one does not",
     {{"a.ltx", "[ammo_x]\nk_hit = 1"}, {"b.ltx", "[ammo_y]\nk_dist = 1"}},
     {"a.ltx", "b.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1"}}},

    // A small value changes when its written text does, however little.
    {"a factor of zero zeroes the value and records its base",
     {{"a.ltx", "[ammo_x]\nk_pierce = 0.00001\nk_pierce_x = 1\n[ammo_y]\nk_pierce = 2\n[ammo_z]\nk_pierce = 0\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_pierce from 0.00001000 to 0.0000\n"
     "Changing [ammo_y]->k_pierce from 2.0000 to 0.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_pierce = 0.0000\nold_k_pierce    = 0.00001000\nk_pierce_x = 1\n[ammo_y]\n"
                "k_pierce = 0.0000\nold_k_pierce    = 2.0000\n[ammo_z]\nk_pierce = 0\n"},
      {"a.ltx.bak", "[ammo_x]\nk_pierce = 0.00001\nk_pierce_x = 1\n[ammo_y]\nk_pierce = 2\n[ammo_z]\nk_pierce = 0\n"}}},

    {"a named file that holds the multipliers scales them by themselves",
     {{"ammo_adjust.ltx", "#include \"m.ltx\"\n"},
      {"m.ltx", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n"}},
     {"m.ltx"},
     1,
     "ERROR: duplicate section 'setting_multipliers' found while loading m.ltx\n"
     "NOTE: [setting_multipliers] was first defined in m.ltx:1\nError loading m.ltx\n",
     {}},

    // The configuration's own sections hold the factors: they are never scaled, wherever
    // they stand, while the other sections of their file are.
    {"a named file that holds the configuration's sections has only its other sections scaled",
     {{"ammo_adjust.ltx", ""},
      {"m.ltx", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n[setting_scope]\nk_hit = 3\n"
                "[ammo_m]\nk_hit = 1\n"}},
     {"m.ltx"},
     0,
     "Modifying m\nChanging [ammo_m]->k_hit from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"m.ltx", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n[setting_scope]\nk_hit = 3\n"
                "[ammo_m]\nk_hit = 2.0000\nold_k_hit       = 1.0000\n"},
      {"m.ltx.bak", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n[setting_scope]\nk_hit = 3\n"
                    "[ammo_m]\nk_hit = 1\n"}}},

    {"the configuration named beside a context file keeps its factors",
     {{"ammo_adjust.ltx", CONFIG + "[ammo_c]\nk_hit = 2\n"}, {"root.ltx", "[ammo_r]\nk_hit = 1\n"}},
     {"--context", "root.ltx", "ammo_adjust.ltx"},
     0,
     "Modifying ammo_adjust\nChanging [ammo_c]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"ammo_adjust.ltx", CONFIG + "[ammo_c]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"ammo_adjust.ltx.bak", CONFIG + "[ammo_c]\nk_hit = 2\n"}}},

    {"without multipliers the run stops once, before any file is backed up",
     {{"ammo_adjust.ltx", "[setting_multiplier]\nk_hit = 2\n"},
      {"a.ltx", "[x]\nk_hit = 1\n[y]\nclass = W\n[z]\n"}, {"b.ltx", "[w]\nk_hit = 1\n"}},
     {"a.ltx", "b.ltx"},
     1,
     "ERROR: can't find setting multipliers\n",
     {}},

    {"a header without its bracket names the section that the loader reads",
     {{"a.ltx", "[ammo_x\nk_hit = 1\n[ammo_y ; note]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x\nk_hit = 1.5000\nold_k_hit       = 1.0000\n[ammo_y ; note]\nk_hit = 3.0000\n"
                "old_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x\nk_hit = 1\n[ammo_y ; note]\nk_hit = 2\n"}}},

    {"a banner line in brackets is no header, so the section above it goes on",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n[--- rifle rounds ---]\n[;x]\n[\nk_dist = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n[--- rifle rounds ---]\n[;x]\n[\n"
                "k_dist = 2\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\n[--- rifle rounds ---]\n[;x]\n[\nk_dist = 2\n"}}},

    {"an existing backup stops the run and leaves the file alone",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}, {"a.ltx.bak", "old backup\n"}},
     {"a.ltx"},
     1,
     "Modifying a\nError renaming a.ltx to a.ltx.bakError adjusting a.ltx\n",
     {},
     EXISTS},

    {"a file in which no value changes is left as it is, and its old backup is no error",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit = 1\nk_impulse = x\n"}, {"a.ltx.bak", "earlier\n"},
      {"b.ltx", "[ammo_b]\nk_hit = 2\n"}},
     {"a.ltx", "b.ltx"},
     0,
     "Modifying a\nWARNING: k_impulse in section [ammo_a] is not a number\n"
     "Modifying b\nChanging [ammo_b]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"b.ltx", "[ammo_b]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"}, {"b.ltx.bak", "[ammo_b]\nk_hit = 2\n"}}},

    {"files before a failed one stay rewritten, later ones are not touched",
     {{"a.ltx", "[ammo_a]\nk_hit = 1\n"}, {"b.ltx", "[ammo_b]\nk_hit = 2\n"}, {"b.ltx.bak", ""},
      {"c.ltx", "[ammo_c]\nk_hit = 1\n"}},
     {"a.ltx", "b.ltx", "c.ltx"},
     1,
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Error renaming b.ltx to b.ltx.bakError adjusting b.ltx\n",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[ammo_a]\nk_hit = 1\n"}},
     EXISTS},

    {"the same file named twice is said so before anything is loaded",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}, {"b.ltx", "[ammo_y]\n"}},
     {"a.ltx", "b.ltx", "a.ltx"},
     1,
     "ERROR: 'a.ltx' and 'a.ltx' are the same file\n",
     {}},

    {"the same file named by two spellings is said so with both",
     {{"cfg/a.ltx", "k_hit = 1\n"}},
     {"cfg/a.ltx", "./cfg/../cfg/a.ltx"},
     1,
     "ERROR: 'cfg/a.ltx' and './cfg/../cfg/a.ltx' are the same file\n",
     {}},

    {"a named file loaded first may be included later by another",
     {{"a.ltx", "[ammo_a]\nk_hit = 1\n"}, {"b.ltx", "#include \"a.ltx\"\n[ammo_b]\n"}},
     {"a.ltx", "b.ltx"},
     0,
     "ERROR: duplicate section 'ammo_a' found while loading a.ltx\n"
     "NOTE: [ammo_a] was first defined in a.ltx:1\n"
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[ammo_a]\nk_hit = 1\n"}}},

    {"the configuration file must load",
     {{"ammo_adjust.ltx", GONE}, {"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx"},
     1,
     "Error opening file 'ammo_adjust.ltx'Error loading ammo_adjust.ltx\n",
     {},
     NO_FILE},

    {"a named file that does not exist ends the run before any change",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx", "missing.ltx"},
     1,
     "Error opening file 'missing.ltx'Error loading missing.ltx\n",
     {},
     NO_FILE},

    {"no arguments print the usage",
     {},
     {},
     1,
     "USAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"CR LF lines stay CR LF, also the lines that are rewritten or added",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 1.2\r\nk_dist = 1\r\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 1.8000\r\nold_k_hit       = 1.2000\r\nk_dist = 1\r\n"},
      {"a.ltx.bak", "[ammo_x]\r\nk_hit = 1.2\r\nk_dist = 1\r\n"}}},

    {"a value or base that is no number is left with a warning, other keys go on",
     {{"a.ltx", "[ammo_x]\nk_hit = fast\nk_impulse =\nk_pierce = 1\n"
                "[ammo_y]\nold_k_hit = ?\nk_hit = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [ammo_x] is not a number\n"
     "WARNING: k_impulse in section [ammo_x] is not a number\n"
     "Changing [ammo_x]->k_pierce from 1.0000 to 0.0000\n"
     "WARNING: old_k_hit in section [ammo_y] is not a number\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = fast\nk_impulse =\nk_pierce = 0.0000\nold_k_pierce    = 1.0000\n"
                "[ammo_y]\nold_k_hit = ?\nk_hit = 1\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = fast\nk_impulse =\nk_pierce = 1\n"
                    "[ammo_y]\nold_k_hit = ?\nk_hit = 1\n"}}},

    {"a comment after a rewritten value stays, whichever marker begins it",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 1.25\nk_disp = 0.9\nk_impulse = 2\nk_pierce = 0\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 8 ;9 ;10.8\nk_disp = 2.5;3\nk_impulse=1// was 2\nk_pierce = 4\t-- note\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_disp from 2.5000 to 2.2500\n"
     "Changing [ammo_x]->k_hit from 8.0000 to 10.0000\n"
     "Changing [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changing [ammo_x]->k_pierce from 4.0000 to 0.0000\n"
     "Changed 4 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 10.0000 ;9 ;10.8\nold_k_hit       = 8.0000\nk_disp = 2.2500;3\n"
                "old_k_disp      = 2.5000\nk_impulse= 2.0000// was 2\nold_k_impulse   = 1.0000\n"
                "k_pierce = 0.0000\t-- note\nold_k_pierce    = 4.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 8 ;9 ;10.8\nk_disp = 2.5;3\nk_impulse=1// was 2\nk_pierce = 4\t-- note\n"}}},

    {"a comment stays on a CR LF line and on a last line without a line end, which gains one",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 2 ; two\r\nk_impulse = 3 // three"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changing [ammo_x]->k_impulse from 3.0000 to 6.0000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 3.0000 ; two\r\nold_k_hit       = 2.0000\r\n"
                "k_impulse = 6.0000 // three\r\nold_k_impulse   = 3.0000\r\n"},
      {"a.ltx.bak", "[ammo_x]\r\nk_hit = 2 ; two\r\nk_impulse = 3 // three"}}},

    // The loader reads the later lines as lines named "k_hit x" and "k_hit _x": the value
    // it holds for k_hit is the first line's, and that line is the one rewritten.
    {"a later line whose name begins with the key and a blank is another line",
     {{"a.ltx", "[ammo_x]\nk_hit = 2\nk_hit x = 7\nk_hit _x;c ="}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 3.0000\nold_k_hit       = 2.0000\nk_hit x = 7\nk_hit _x;c ="},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 2\nk_hit x = 7\nk_hit _x;c ="}}},

    // One read takes 999 bytes: the database sees "k_hit = 2" and blanks, then the rest.
    // A rewrite of the first piece would move every later cut of the line.
    {"a key on a line longer than one read is not changed",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 2" + std::string(1190, ' ') + "; note\r\nk_dist = 1\r\n"
                "[ammo_y]\r\nk_impulse = 1" + std::string(1190, ' ') + "\r\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [ammo_x] is on a line longer than 999 bytes; it is not changed\n"
     "WARNING: k_impulse in section [ammo_y] is on a line longer than 999 bytes; it is not changed\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    // The rest of the first line loads as a line "t = 100": changing k_hit would make a
    // live k_dist of the comment.
    {"a key whose line goes on past one read stays, and its warning stands for its change",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "k_dist = 100\nk_impulse = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changing [a]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "k_dist = 100\nk_impulse = 2.0000\n"
                "old_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "k_dist = 100\nk_impulse = 1\n"}}},

    // The last piece of a long line is rewritten as any line: nothing after it moves.
    {"a key in the last piece of a long line is rewritten, the one in its first piece not",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_dist = 2\nk_hit = 1.5\n"},
      {"a.ltx", "[a]\nk_dist = 2 ;" + std::string(987, 'x') + "k_hit = 5\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_dist in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changing [a]->k_hit from 5.0000 to 7.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_dist = 2 ;" + std::string(987, 'x') + "k_hit = 7.5000\nold_k_hit       = 5.0000\n"},
      {"a.ltx.bak", "[a]\nk_dist = 2 ;" + std::string(987, 'x') + "k_hit = 5\n"}}},

    // Shortened by four bytes, the line would be cut right before "[b]", a new section.
    {"a long line whose rewrite would move a header into a read of its own is not changed",
     {{"a.ltx", "[a]\nk_hit = 1.00000000 ;" + std::string(983, 'x') + "[b]\nk_dist = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    // The rest of the line is read as the header of [b]: the key's piece ends its chunk.
    {"a key line whose rest is read as a header is not changed",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(988, 'x') + "[b]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changing [b]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(988, 'x') + "[b]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[a]\nk_hit = 1 ;" + std::string(988, 'x') + "[b]\nk_hit = 2\n"}}},

    // 995 bytes with its line end; with "1.5000" for "1" it would take two reads.
    {"a key whose rewrite would make its line longer than one read is not changed",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "\nk_impulse = 1 ;" + std::string(977, 'x') + "\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] would need a line longer than 999 bytes; it is not changed\n"
     "Changing [a]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "\nk_impulse = 2.0000 ;" + std::string(977, 'x') +
                "\nold_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "\nk_impulse = 1 ;" + std::string(977, 'x') + "\n"}}},

    {"bytes after the value's meaningful text stay, white space alone up to the line end goes",
     {{"a.ltx", bytes("[a]\nk_hit = 1\r; c\nk_impulse = 1\0; c\nk_pierce = 1 \t \r\n")}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [a]->k_hit from 1.0000 to 1.5000\n"
     "Changing [a]->k_impulse from 1.0000 to 2.0000\n"
     "Changing [a]->k_pierce from 1.0000 to 0.0000\n"
     "Changed 3 values in 1 section of 1 file\n",
     {{"a.ltx", bytes("[a]\nk_hit = 1.5000\r; c\nold_k_hit       = 1.0000\nk_impulse = 2.0000\0; c\n"
                      "old_k_impulse   = 1.0000\nk_pierce = 0.0000\r\nold_k_pierce    = 1.0000\r\n")},
      {"a.ltx.bak", bytes("[a]\nk_hit = 1\r; c\nk_impulse = 1\0; c\nk_pierce = 1 \t \r\n")}}},

    {"factors that are no numbers are reported once, in key order, before the first file",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_impulse = 1,25\nk_hit = 1.5\nk_dist =\nk_disp = 0x2\nimpair\n"},
      {"a.ltx", "[ammo_x]\nk_dist = 1\nk_disp = 1\nk_hit = 1\nk_impulse = 1\nimpair = 1\n"},
      {"b.ltx", "[ammo_y]\nk_impulse = 1\n"}},
     {"a.ltx", "b.ltx"},
     0,
     "WARNING: the factor for k_dist is not a number; k_dist is not changed\n"
     "WARNING: the factor for k_disp is not a number; k_disp is not changed\n"
     "WARNING: the factor for k_impulse is not a number; k_impulse is not changed\n"
     "WARNING: the factor for impair is not a number; impair is not changed\n"
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_dist = 1\nk_disp = 1\nk_hit = 1.5000\nold_k_hit       = 1.0000\nk_impulse = 1\nimpair = 1\n"},
      {"a.ltx.bak", "[ammo_x]\nk_dist = 1\nk_disp = 1\nk_hit = 1\nk_impulse = 1\nimpair = 1\n"}}},

    // Adding GREN to the scope would change [g] not at all: k_dist has no factor.
    {"the closing notes count only sections that set a key with a factor",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 1.5\nk_dist = x\n"},
      {"a.ltx", "[g]\nclass = GREN\nk_dist = 2\n[h]\nclass = GREN\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "WARNING: the factor for k_dist is not a number; k_dist is not changed\n"
     "Modifying a\nChanged 0 values in 0 sections of 0 files\n"
     "NOTE: left alone: 1 section of class GREN that set these keys; add GREN to classes in "
     "[setting_scope] to scale them\n",
     {}},

    // Single precision made 4499.9999 of 5000 x 0.9; a rerun mends it.
    {"values and factors are multiplied in double precision",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_disp = 0.9\ncost = 1.1\nprice = 1.05\n"},
      {"a.ltx", "[ammo_x]\nk_disp = 5000\ncost = 3000\nprice = 15000\n"
                "[ammo_y]\nk_disp = 4499.9999\nold_k_disp      = 5000.0000\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_disp from 5000.0000 to 4500.0000\n"
     "Changing [ammo_x]->cost from 3000.0000 to 3300.0000\n"
     "Changing [ammo_x]->price from 15000.0000 to 15750.0000\n"
     "Changing [ammo_y]->k_disp from 4499.9999 to 4500.0000\n"
     "Changed 4 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_disp = 4500.0000\nold_k_disp      = 5000.0000\ncost = 3300.0000\n"
                "old_cost        = 3000.0000\nprice = 15750.0000\nold_price       = 15000.0000\n"
                "[ammo_y]\nk_disp = 4500.0000\nold_k_disp      = 5000.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_disp = 5000\ncost = 3000\nprice = 15000\n"
                    "[ammo_y]\nk_disp = 4499.9999\nold_k_disp      = 5000.0000\n"}}},

    // "0.1235" would read as another number: the base keeps the file's own text.
    {"a base is kept exactly",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 10\ncost = 1.1\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 0.12345 ; five digits\ncost = 16777217\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 0.12345 to 1.2345\n"
     "Changing [ammo_x]->cost from 16777217.0000 to 18454938.7000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.2345 ; five digits\nold_k_hit       = 0.12345\n"
                "cost = 18454938.7000\nold_cost        = 16777217.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 0.12345 ; five digits\ncost = 16777217\n"}}},

    {"a small value keeps four significant digits",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nburn_immunity = 0.9\nk_hit = 0.9\nk_dist = 0.9\n"},
      {"a.ltx", "[ammo_x]\nburn_immunity = 0.0008\nk_hit = 0.0025\nk_dist = 0.01\n"
                "[ammo_y]\nburn_immunity = 0.00072\nold_burn_immunity = 0.0008\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_dist from 0.0100 to 0.009000\n"
     "Changing [ammo_x]->k_hit from 0.002500 to 0.002250\n"
     "Changing [ammo_x]->burn_immunity from 0.0008000 to 0.0007200\n"
     "Changed 3 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nburn_immunity = 0.0007200\nold_burn_immunity = 0.0008000\nk_hit = 0.002250\n"
                "old_k_hit       = 0.002500\nk_dist = 0.009000\nold_k_dist      = 0.0100\n"
                "[ammo_y]\nburn_immunity = 0.00072\nold_burn_immunity = 0.0008\n"},
      {"a.ltx.bak", "[ammo_x]\nburn_immunity = 0.0008\nk_hit = 0.0025\nk_dist = 0.01\n"
                    "[ammo_y]\nburn_immunity = 0.00072\nold_burn_immunity = 0.0008\n"}}},

    {"a result beyond double range is not written",
     {{"a.ltx", "[ammo_x]\nold_k_hit = 1.5e308\nk_hit = 1\nk_impulse = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [ammo_x] is out of range\n"
     "Changing [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nold_k_hit = 1.5e308\nk_hit = 1\nk_impulse = 2.0000\nold_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nold_k_hit = 1.5e308\nk_hit = 1\nk_impulse = 1\n"}}},

    {"a value too long for the spare room is written in full",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 3e38\n"},
      {"a.ltx", "[ammo_x]\nk_hit=3e38\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from " + std::string(LONG_3E38) + " to " + LONG_9E76 + "\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit= " + std::string(LONG_9E76) + "\nold_k_hit       = " + LONG_3E38 + "\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit=3e38\n"}}},

    {"bytes after a NUL in a line are copied, and a byte order mark is kept",
     {{"a.ltx", bytes("\xEF\xBB\xBF[ammo_x]\nnote = a\0b\nk_hit = 1\n")}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", bytes("\xEF\xBB\xBF[ammo_x]\nnote = a\0b\nk_hit = 1.5000\nold_k_hit       = 1.0000\n")},
      {"a.ltx.bak", bytes("\xEF\xBB\xBF[ammo_x]\nnote = a\0b\nk_hit = 1\n")}}},

    {"a Ctrl-Z before the end is a byte like any other",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nnote = a\x1A b\n[ammo_y]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\nnote = a\x1A b\n"
                "[ammo_y]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\nnote = a\x1A b\n[ammo_y]\nk_hit = 2\n"}}},

    {"a Ctrl-Z as the very last byte is kept",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n\x1A"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n\x1A"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\n\x1A"}}},

    {"a wildcard argument names the matching files in order",
     {{"b.ltx", "[ammo_b]\nk_hit = 1\n"}, {"a.ltx", "[ammo_a]\nk_hit = 2\n"}, {"ab.ltx", "[c]\n"}},
     {"?.ltx"},
     0,
     "Modifying a\nChanging [ammo_a]->k_hit from 2.0000 to 3.0000\n"
     "Modifying b\nChanging [ammo_b]->k_hit from 1.0000 to 1.5000\n"
     "Changed 2 values in 2 sections of 2 files\n",
     {{"a.ltx", "[ammo_a]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_a]\nk_hit = 2\n"},
      {"b.ltx", "[ammo_b]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"b.ltx.bak", "[ammo_b]\nk_hit = 1\n"}}},

    // Names in other scripts than the system's code page, as UTF-8 both in the arguments
    // and in the messages.
    {"a file in a folder named in Cyrillic letters includes a file named in them too",
     {{"Моды/патроны.ltx", "#include \"база.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n"},
      {"Моды/база.ltx", "[ammo_base]\nold_k_hit = 1\n"}},
     {"Моды/патроны.ltx"},
     0,
     "Modifying патроны\nChanging [ammo_x]->k_hit from 5.0000 to 7.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"Моды/патроны.ltx", "#include \"база.ltx\"\n[ammo_x]:ammo_base\nk_hit = 7.5000\nold_k_hit       = 5.0000\n"},
      {"Моды/патроны.ltx.bak", "#include \"база.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n"}}},

    {"a file named in Chinese characters in a folder named in them is found by a wildcard",
     {{"模组/弹药.ltx", "[ammo_x]\nk_hit = 2\n"}, {"模组/武器.ltx", "[w]\n"}},
     {"模组/*药.ltx"},
     0,
     "Modifying 弹药\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"模组/弹药.ltx", "[ammo_x]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"模组/弹药.ltx.bak", "[ammo_x]\nk_hit = 2\n"}}},

    {"a wildcard over Cyrillic names names the files in byte order",
     {{"Моды/б.ltx", "[ammo_b]\nk_hit = 1\n"}, {"Моды/а.ltx", "[ammo_a]\nk_hit = 2\n"}},
     {"Моды/*.ltx"},
     0,
     "Modifying а\nChanging [ammo_a]->k_hit from 2.0000 to 3.0000\n"
     "Modifying б\nChanging [ammo_b]->k_hit from 1.0000 to 1.5000\n"
     "Changed 2 values in 2 sections of 2 files\n",
     {{"Моды/а.ltx", "[ammo_a]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"Моды/а.ltx.bak", "[ammo_a]\nk_hit = 2\n"},
      {"Моды/б.ltx", "[ammo_b]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"Моды/б.ltx.bak", "[ammo_b]\nk_hit = 1\n"}}},

    {"a missing file in a Cyrillic folder is named in UTF-8",
     {},
     {"Моды/нет.ltx"},
     1,
     "Error opening file 'Моды/нет.ltx'Error loading Моды/нет.ltx\n",
     {},
     NO_FILE},

    {"a wildcard argument that matches nothing is taken as a file name",
     {{"a.ltx", "[ammo_a]\nk_hit = 2\n"}},
     {"a.ltx", "x*.ltx"},
     1,
     "Error opening file 'x*.ltx'Error loading x*.ltx\n",
     {},
     WILDCARD_NAME},

    // Sections whose parents are not all loaded.
    {"a second parent after a blank supplies its class, which keeps the section unscaled",
     {{"a.ltx", "[base]\nclass = AMMO\ncost = 1\n[kit]\nclass = ITEM\n[x]:base, kit\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n"
     "NOTE: left alone: 1 section of class ITEM that set these keys; "
     "add ITEM to classes in [setting_scope] to scale them\n",
     {}},

    {"a section without class whose parent or grandparent is not loaded is left with a warning",
     {{"a.ltx", "[p]:missing\ncost = 1\n[x]:missing\nk_hit = 2\n[y]:p\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "ERROR: 'p' inherits from unknown section 'missing'\n"
     "ERROR: 'x' inherits from unknown section 'missing'\n"
     "Modifying a\n"
     "WARNING: [x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "WARNING: [y] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a class from a found parent or an own class line decides beside a missing parent",
     {{"a.ltx", "[c]\nclass = AMMO\n[x]:c,missing\nk_hit = 2\n[y]:missing\nclass = ITEM\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "ERROR: 'x' inherits from unknown section 'missing'\n"
     "ERROR: 'y' inherits from unknown section 'missing'\n"
     "Modifying a\nChanging [x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n"
     "NOTE: left alone: 1 section of class ITEM that set these keys; "
     "add ITEM to classes in [setting_scope] to scale them\n",
     {{"a.ltx", "[c]\nclass = AMMO\n[x]:c,missing\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"
                "[y]:missing\nclass = ITEM\nk_hit = 2\n"},
      {"a.ltx.bak", "[c]\nclass = AMMO\n[x]:c,missing\nk_hit = 2\n[y]:missing\nclass = ITEM\nk_hit = 2\n"}}},

    {"GLOBAL and a later section are no parents, so the class is unknown",
     {{"a.ltx", "[x]:GLOBAL,y\nk_hit = 2\n[y]\nclass = AMMO\n"}},
     {"a.ltx"},
     0,
     "ERROR: 'x' inherits from unknown section 'GLOBAL'\n"
     "ERROR: 'x' inherits from unknown section 'y'\n"
     "Modifying a\n"
     "WARNING: [x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    // Context files.
    {"a file that the context includes is loaded once and rewritten with its parents",
     {{"configs/root.ltx", "[base]\nclass = AMMO\n[kit]\nclass = ITEM\n#include \"items\\ammo.ltx\"\n"},
      {"configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 1.2\n[kit_x]:kit\nk_hit = 5\n"}},
     {"--context", "configs/root.ltx", "configs/items/ammo.ltx"},
     0,
     "Modifying ammo\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n"
     "NOTE: left alone: 1 section of class ITEM that set these keys; "
     "add ITEM to classes in [setting_scope] to scale them\n",
     {{"configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 1.8000\nold_k_hit       = 1.2000\n[kit_x]:kit\nk_hit = 5\n"},
      {"configs/items/ammo.ltx.bak", "[ammo_x]:base\nk_hit = 1.2\n[kit_x]:kit\nk_hit = 5\n"}}},

    {"the same file named alone lacks its parents and is left unchanged",
     {{"configs/root.ltx", "[base]\nclass = AMMO\n[kit]\nclass = ITEM\n#include \"items\\ammo.ltx\"\n"},
      {"configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 1.2\n[kit_x]:kit\nk_hit = 5\n"}},
     {"configs/items/ammo.ltx"},
     0,
     "ERROR: 'ammo_x' inherits from unknown section 'base'\n"
     "ERROR: 'kit_x' inherits from unknown section 'kit'\n"
     "Modifying ammo\n"
     "WARNING: [ammo_x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "WARNING: [kit_x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a named file outside the context is loaded after it, and --context=FILE reads the same",
     {{"root.ltx", "[base]\nclass = AMMO\n"}, {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"b.ltx", "--context=root.ltx"},
     0,
     "Modifying b\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"b.ltx", "[ammo_y]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"b.ltx.bak", "[ammo_y]:base\nk_hit = 2\n"}}},

    {"a dry run with a context shows the changes and changes nothing",
     {{"root.ltx", "[base]\nclass = AMMO\n"}, {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"--dry-run", "--context", "root.ltx", "b.ltx"},
     0,
     "Modifying b\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\nDry run: no file was changed\n",
     {}},

    {"a file named twice beside a context is said to be the same file",
     {{"root.ltx", "#include \"b.ltx\"\n[base]\nclass = AMMO\n"}, {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"--context", "root.ltx", "b.ltx", "--dry-run", "./b.ltx"},
     1,
     "ERROR: 'b.ltx' and './b.ltx' are the same file\n",
     {}},

    {"a context file that an earlier context loaded is not loaded again",
     {{"root.ltx", "#include \"base.ltx\"\n[ammo_r]\n"}, {"base.ltx", "[base]\nclass = AMMO\n"},
      {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"--context", "root.ltx", "--context", "base.ltx", "b.ltx"},
     0,
     "Modifying b\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"b.ltx", "[ammo_y]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"b.ltx.bak", "[ammo_y]:base\nk_hit = 2\n"}}},

    {"--context without a file is a usage error",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx", "--context"},
     1,
     "ERROR: option '--context' needs a file\nUSAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"a context file that cannot be opened ends the run before any change",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"--context", "nope.ltx", "a.ltx"},
     1,
     "Error opening file 'nope.ltx'Error loading nope.ltx\n",
     {},
     NO_FILE},

    // Options and file names.
    {"an unknown option is reported with the usage before anything is loaded",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx", "--frobnicate"},
     1,
     "ERROR: unknown option '--frobnicate'\nUSAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"options alone print the usage",
     {},
     {"--dry-run"},
     1,
     "USAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"after -- and without dashes every argument names a file",
     {{"--odd.ltx", "[ammo_x]\nk_hit = 1\n"}, {"-x", "[ammo_y]\nk_hit = 2\n"}},
     {"-x", "--", "--odd.ltx"},
     0,
     "Modifying -x\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Modifying --odd\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 2 values in 2 sections of 2 files\n",
     {{"-x", "[ammo_y]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"-x.bak", "[ammo_y]\nk_hit = 2\n"},
      {"--odd.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"--odd.ltx.bak", "[ammo_x]\nk_hit = 1\n"}}},

    {"--version prints the version and loads nothing",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"--version", "a.ltx"},
     0,
     "ammo_adjust " AMMO_VERSION "\n",
     {}},

    {"--help names the options, the configuration file and the backup rule",
     {},
     {"--help"},
     0,
     "USAGE: ammo_adjust file1 [file2 ...]\n"
     "Scales the ammunition parameters of the named LTX files by the factors of\n"
     "the section [setting_multipliers], keeping each original as FILE.bak.\n"
     "\n"
     "Options:\n"
     "  --context FILE  load FILE (and its includes) first, for the parents and\n"
     "                  classes it defines; it is never rewritten\n"
     "  --config FILE   read the factors from FILE instead of the configuration below\n"
     "  --dry-run       show what a run would change, and change nothing\n"
     "  --restore       put each named file back from its FILE.bak\n"
     "  --help          show this text\n"
     "  --version       show the version\n"
     "  --              every argument after it names a file\n"
     "\n"
     "Configuration: ammo_adjust.ltx\n"
     "A file whose FILE.bak exists already is not rewritten: move old backups away first.\n",
     {}},
};

// Without this, gtest would print the raw bytes of a struct made of strings, maps and vectors,
// which says nothing about the case that failed.
void PrintTo(const tool_case_t& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state: each test builds its own scratch folder in its body, so cases can
// run alone or in any order.
class tool_cases : public testing::TestWithParam<tool_case_t> {};

// The map expected models the folder: it starts as the files of the case, decides what is written,
// takes in the changes and is then compared with the disk. A successful run that made backups is
// followed by a second one, which must find nothing to do. That works because of the old_ lines:
// k_hit = 1.8000 with old_k_hit = 1.2000 gives 1.2 x 1.5 = 1.8 again, where scaling the current
// value would give 2.7.
TEST_P(tool_cases, prints_and_leaves_exactly_what_is_expected) {
    const tool_case_t& c = GetParam();
    scratch_t scratch;
    files_t expected = c.before;
    // The test is for the name, not for its text: a case may give an empty configuration, or GONE
    // for none at all, and neither may be replaced by CONFIG.
    if (!expected.count("ammo_adjust.ltx")) expected["ammo_adjust.ltx"] = CONFIG;
    for (auto it = expected.begin(); it != expected.end();) {
        if (it->second == GONE) {
            // A file marked GONE is not written and must also leave the map, or the comparison
            // with the folder would look for a file whose text is "<missing>". Erasing invalidates
            // the iterator, so the loop goes on from the one that erase returns and steps forward
            // by itself only for files it keeps.
            it = expected.erase(it);
            continue;
        }
        scratch.write(it->first, it->second);
        ++it;
    }
    // Done after the writes, so that the folder holds the state before the run and the map the
    // state after it. Inside this loop the name bytes means the file's text and hides the function
    // template bytes above.
    for (const auto& [name, bytes] : c.changed) {
        // GONE takes the file out of the model. Any other text replaces the entry of an existing
        // file or adds a new one, which is how a.ltx.bak gets in.
        if (bytes == GONE) expected.erase(name);
        else expected[name] = bytes;
    }
    const tool_run_t run = run_tool(scratch, c.args);

    // These are EXPECT and not ASSERT checks, so a failing case reports its status, both streams
    // and the files together, and the cause can often be read from the messages.
    EXPECT_EQ(run.status, c.status);
    // The expected output goes through as_written, but the files below are compared byte for byte
    // without it: their line ends, CR LF or a missing last one, are part of what the cases test.
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, as_written(c.err));
    // Comparing the whole folder, not just the named files, also catches a backup that should not
    // be there, a file left over from the rewrite, or a context file that was touched.
    EXPECT_EQ(scratch.files(), expected);

    // A rerun with the same factors, the backups moved away, changes nothing.
    bool backed_up = false;
    // Picks the backups that this run made: names ending in .bak that the case did not put there
    // itself. The length is tested first because changed also holds short names such as "-x":
    // there size() - 4 would wrap round to a huge position and compare would throw.
    for (const auto& [name, bytes] : c.changed)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0 && bytes != GONE &&
            !c.before.count(name)) {
            // With its backup still in place a file cannot be rewritten, and a second run that
            // wrongly found a change would stop at the rename. With the backup gone such a run
            // would go through and show the change in its output and in the folder.
            scratch.remove(name);
            // The model has to lose the backup as well, since it is compared with the folder once
            // more. The loop runs over changed, so erasing from expected disturbs no iterator.
            expected.erase(name);
            backed_up = true;
        }
    // A failed run is not repeated: in the case where b.ltx already has a backup, a.ltx is
    // rewritten and the run still ends with status 1, as it would again. A run that made no backup
    // rewrote nothing, so a second one would start from the same files and repeat the first.
    if (c.status != 0 || !backed_up) return;
    // The arguments are the same, so wildcards and context files are resolved once more, now
    // against the rewritten files.
    const tool_run_t rerun = run_tool(scratch, c.args);
    EXPECT_EQ(rerun.status, 0) << rerun.out;
    // Only the lines that report a change are ruled out. The full output of the first run cannot
    // be expected here: warnings and notes may come again, while the closing line now has to count
    // 0 values. The bracket belongs to the searched text because each change line names its
    // section in this way.
    EXPECT_EQ(rerun.out.find("Changing ["), std::string::npos) << rerun.out;
    // The model is unchanged since the backups were taken out, so this also fails if the second
    // run makes a backup or adds a second old_ line.
    EXPECT_EQ(scratch.files(), expected);
}

// Every value of the table in a section of its own, scaled by 2 when it is a number.
TEST(numbers, a_value_is_scaled_only_when_it_is_one_decimal_number) {
    // A row without a number leaves both current and scaled null; the loop tests current alone and
    // reads scaled only when current is set, so the two must be given together.
    struct row_t {
        const char* value;
        const char* current; // "%.4f" of the value; null when it is no number
        const char* scaled;
    };
    // The first eight rows are numbers: a sign, a missing digit on one side of the point and an
    // exponent are all accepted, so -.5e-1 is -0.05 and doubles to -0.1. The other eleven must be
    // refused as a whole. A plain strtod would accept several of them, since it reads hexadecimal,
    // inf and nan and stops quietly after the 1.5 of "1.5e" or the 3 of "3 4".
    const row_t rows[] = {
        {"2", "2.0000", "4.0000"},         {"-1.5", "-1.5000", "-3.0000"},
        {"+2", "2.0000", "4.0000"},        {".5", "0.5000", "1.0000"},
        {"5.", "5.0000", "10.0000"},       {"1e3", "1000.0000", "2000.0000"},
        {"-.5e-1", "-0.0500", "-0.1000"},  {"1E1", "10.0000", "20.0000"},
        {"1,5", nullptr, nullptr},         {"2.5f", nullptr, nullptr},
        {"3 4", nullptr, nullptr},         {"1.5e", nullptr, nullptr},
        {"1e+", nullptr, nullptr},         {"0x1A", nullptr, nullptr},
        {"inf", nullptr, nullptr},         {"nan", nullptr, nullptr},
        {".", nullptr, nullptr},           {"-", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // The three texts grow together, row by row: the file as it is written, the file as it must
    // become, and the report. One run then checks the whole table.
    std::string before, after, out = "Modifying a\n";
    // Counts the rows with a number. Each has one value in one section, so the same count serves
    // for both figures of the closing line, eight for this table.
    int changed = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row_t& row = rows[i];
        // The row's index makes the name, which keeps the section names distinct; a second section
        // of the same name would be reported as a duplicate.
        const std::string name = "ammo_" + std::to_string(i);
        // There is no class line, and the configuration has no scope section, so the sections are
        // scaled by default and the value alone decides what happens.
        const std::string header = "[" + name + "]\n";
        // The value is put in as it stands. For the empty row the line is the key, the equals sign
        // and a blank, which must give the same warning as text that is no number.
        before += header + "k_hit = " + row.value + "\n";
        if (row.current) {
            // The name of the base line is padded to fifteen columns before " = ", hence the seven
            // blanks after old_k_hit. The base is written in the tool's own form, not in that of
            // the file: ".5" is recorded as 0.5000 and "+2" as 2.0000.
            after += header + "k_hit = " + row.scaled + "\nold_k_hit       = " + row.current + "\n";
            out += "Changing [" + name + "]->k_hit from " + row.current + " to " + row.scaled + "\n";
            ++changed;
        } else {
            // A refused value stays exactly as it was typed and gets no old_ line, although the
            // file around it is rewritten.
            after += header + "k_hit = " + row.value + "\n";
            // Warnings stand among the change lines, at the place of their section in the file, so
            // they are appended here and not collected for the end.
            out += "WARNING: k_hit in section [" + name + "] is not a number\n";
        }
    }
    // The plural is fixed for values and sections because the count is above one; for a single
    // change the tool prints "1 value in 1 section". There is one file, so that word stays
    // singular.
    out += "Changed " + std::to_string(changed) + " values in " + std::to_string(changed) +
           " sections of 1 file\n";
    scratch_t scratch;
    // Doubling keeps the expected texts easy to work out, and none of the numbers in the table is
    // zero, so each of them does change.
    scratch.write("ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 2\n");
    scratch.write("a.ltx", before);

    const tool_run_t run = run_tool(scratch, {"a.ltx"});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(out));
    EXPECT_EQ(scratch.read("a.ltx"), after);
    // The backup must hold the original text, with the numbers in their first spelling, which the
    // rewritten file no longer has.
    EXPECT_EQ(scratch.read("a.ltx.bak"), before);
}

// Turns the sentence in name into the last part of the test's name, so a failing case can be found
// again in the table by its words. Renaming a case therefore renames its test.
std::string case_name(const testing::TestParamInfo<tool_case_t>& info) {
    return test_name_of(info.param.name);
}

// The full names begin with e2e/tool_cases, so a gtest filter on that prefix runs this table
// alone. Without this line the rows would never be run.
INSTANTIATE_TEST_SUITE_P(e2e, tool_cases, testing::ValuesIn(CASES), case_name);

#ifndef _WIN32
// "The same file" is the same file on disk: a named file that the context loaded through
// another spelling of its path, here a symbolic link to its folder, loads once.
TEST(context, a_named_file_reached_through_a_link_is_the_file_the_context_loaded) {
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    // An include is resolved from the folder of the file that names it, so this line loads
    // configs/items/ammo.ltx. The class AMMO comes from [base], which stands here and not in the
    // named file.
    scratch.write("configs/root.ltx", "[base]\nclass = AMMO\n#include \"items/ammo.ltx\"\n");
    // The section inherits its class from [base], so it can be scaled only in a run that has
    // loaded the context.
    scratch.write("configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 2\n");
    // The target is relative and is resolved from the folder that holds the link, so
    // link/items/ammo.ltx leads to configs/items/ammo.ltx. This overload throws if the link cannot
    // be made, and gtest then reports the test as failed.
    std::filesystem::create_directory_symlink("configs", scratch.dir / "link");

    // Compared as text, the two paths would be two files: the named one would be loaded after the
    // context, and [ammo_x] would be reported as a duplicate section. The output below has no such
    // line.
    const tool_run_t run =
        run_tool(scratch, {"--context", "configs/root.ltx", "link/items/ammo.ltx"});

    EXPECT_EQ(run.status, 0);
    // The file is reported by its own name without folder or extension, so the spelling of the
    // argument does not show here.
    EXPECT_EQ(run.out, "Modifying ammo\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
                       "Changed 1 value in 1 section of 1 file\n");
    EXPECT_EQ(run.err, "");
    // Read by the path behind the link, which shows that the rewrite reached the real folder.
    EXPECT_EQ(scratch.read("configs/items/ammo.ltx"),
              "[ammo_x]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n");
    // The link stands for the folder and not for the file, so renaming ammo.ltx through it puts
    // the backup into the real folder, beside the rewritten file.
    EXPECT_EQ(scratch.read("configs/items/ammo.ltx.bak"), "[ammo_x]:base\nk_hit = 2\n");
    // The context file supplied the parent but was not named for scaling, so it gets no backup.
    EXPECT_EQ(scratch.read("configs/root.ltx.bak"), GONE);
}
#endif

// A named file that includes a base from its own folder: the run prints INCLUDING_OUT
// for it and leaves INCLUDING_AFTER.
const std::string INCLUDING = "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n";
// The old_k_hit of the parent is a trap: a base counts only in the section's own lines. Inherited,
// it would make 1 x 1.5 = 1.5 of k_hit; the right result is 5 x 1.5 = 7.5. The section has no
// k_hit of its own, so nothing is printed for it.
const std::string INCLUDED = "[ammo_base]\nold_k_hit = 1\n";
// The file is called w in each test that uses this text, and the message leaves out its folder and
// extension, so one expected output serves for all of them. It has no ERROR line, so it also shows
// that the include was found: with its parent not loaded, [ammo_x] would be left unchanged with a
// warning.
const std::string INCLUDING_OUT = "Modifying w\nChanging [ammo_x]->k_hit from 5.0000 to 7.5000\n"
                                  "Changed 1 value in 1 section of 1 file\n";
// The include line and the header are copied as they were. The new base is 5.0000, the section's
// own value before the run.
const std::string INCLUDING_AFTER =
    "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_hit = 7.5000\nold_k_hit       = 5.0000\n";

TEST(tool_paths, a_path_of_about_400_characters_is_loaded_backed_up_and_rewritten) {
    // Six folders of sixty letters, one inside the other, with a slash after each: 366 characters.
    // That is beyond the classic Windows limit of 260 for a whole path, while each single name
    // stays far below the usual limit of 255.
    std::string folder;
    for (char c = 'a'; c < 'g'; ++c) folder += std::string(60, c) + "/";
    // The second round gives the name as a wildcard, so the long folder also has to be searched
    // and not just opened. The pattern "w.*" matches w.ltx and leaves base.ltx out.
    for (const std::string& arg : {folder + "w.ltx", folder + "w.*"}) {
        // Adds the argument to each failure in the round, since both rounds run the same checks.
        SCOPED_TRACE(arg);
        // A new folder for each round: w.ltx.bak from the first one would match "w.*" in the
        // second and would also stop the rewrite of w.ltx.
        scratch_t scratch;
        // The rest of the length depends on where the scratch folder lies: with "w.*" the argument
        // has 369 characters, so the folder's own path must have at least 31. If it is shorter the
        // test stops here, because it would no longer check the length it is named for.
        ASSERT_GE(scratch.dir.string().size() + arg.size(), 400u);
        scratch.write("ammo_adjust.ltx", CONFIG);
        scratch.write(folder + "w.ltx", INCLUDING);
        // The base lies beside w.ltx, so the include has to be opened by a path just as long as
        // that of the named file.
        scratch.write(folder + "base.ltx", INCLUDED);

        const tool_run_t run = run_tool(scratch, {arg});

        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, as_written(INCLUDING_OUT));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(scratch.read(folder + "w.ltx"), INCLUDING_AFTER);
        // The name of the backup is four characters longer still, and the rename has to manage
        // that as well.
        EXPECT_EQ(scratch.read(folder + "w.ltx.bak"), INCLUDING);
        // An included file is loaded but not rewritten, because it was not named, and the wildcard
        // does not match it either.
        EXPECT_EQ(scratch.read(folder + "base.ltx"), INCLUDED);
    }
}

// Files of thousands of sections, each section's change reported in file order and in
// its place in the file.
struct large_file_t {
    // What goes in, what must come out and what must be printed. They are built together, section
    // by section, so each choice is made in one place.
    std::string name, before, after, out;
    int changed = 0; // sections changed, one value each
    int items = 0;   // sections of class ITEM, left alone
};

// The index decides the kind of each section: a multiple of three is an item, one that leaves 1
// when divided by seven holds no number, and the others are scaled. For five sections, 0 and 3 are
// items, 1 is no number, and 2 and 4 become 3.0000 and 6.0000, so changed and items are both 2.
large_file_t large_file(const std::string& name, int sections) {
    large_file_t file;
    file.name = name + ".ltx";
    // Text before the first header belongs to no section and must be copied too, so after starts
    // out as the same line.
    file.before = "; " + name + ": a long file\n";
    file.after = file.before;
    file.out = "Modifying " + name + "\n";
    for (int i = 0; i < sections; ++i) {
        // The name of the file is part of each section's name because all the files are loaded in
        // one run; [ammo_2] in two of them would be a duplicate section.
        const std::string id = name + "_" + std::to_string(i);
        // This test comes first and wins where both apply: 15 is a multiple of three and also
        // leaves 1 when divided by seven, and it is an item.
        if (i % 3 == 0) { // an item: copied as it is
            // The k_hit line matters although it is not scaled: a section of a class outside the
            // scope is counted in the closing note only if it sets a key that has a factor. The
            // comment and the blank line check that the text between sections is copied.
            const std::string text = "[item_" + id + "]\nclass = ITEM\nk_hit = 7\n; item " + id + "\n\n";
            file.before += text;
            file.after += text;
            ++file.items;
        } else if (i % 7 == 1) { // a value that is no number
            // The x in front of the index makes the value unreadable as a number, and the index
            // makes each line different, so lines that change places would be noticed.
            const std::string text = "[ammo_" + id + "]\nk_hit = x" + std::to_string(i) + "\n";
            file.before += text;
            file.after += text;
            file.out += "WARNING: k_hit in section [ammo_" + id + "] is not a number\n";
        } else {
            // The class is written out here, while the sections without a number have none; by
            // default both kinds are in scope.
            const std::string head = "[ammo_" + id + "]\nclass = AMMO\n";
            file.before += head + "k_hit = " + std::to_string(i) + "\n";
            char value[64];
            // The index is whole, so adding four zeros gives the text that the tool prints for it
            // with four decimals.
            std::snprintf(value, sizeof value, "%d.0000", i);
            char scaled[64];
            // A whole number times 1.5 is exact in a double, so there is no rounding to differ
            // about: 5 gives 7.5000. The index 0 would not change under any factor, but it is an
            // item and does not get here; the smallest value scaled is 2.
            std::snprintf(scaled, sizeof scaled, "%.4f", i * 1.5);
            file.after += head + "k_hit = " + scaled + "\nold_k_hit       = " + value + "\n";
            file.out += "Changing [ammo_" + id + "]->k_hit from " + value + " to " + scaled + "\n";
            ++file.changed;
        }
    }
    return file;
}

TEST(large_files, report_every_change_in_file_order_and_keep_every_other_byte) {
    // The files go through one run in this order, a tiny one between two large ones, so the report
    // and the counts have to carry over correctly from one file to the next.
    const large_file_t files[] = {large_file("l1", 6000), large_file("l2", 5), large_file("l3", 3000)};
    // Both modes must print the same changes, warnings and counts. They differ in the closing line
    // of the dry run and in what is left on disk.
    for (const bool dry_run : {false, true}) {
        SCOPED_TRACE(dry_run ? "--dry-run" : "a real run");
        // The real run leaves rewritten files and backups behind, so each mode starts in a folder
        // of its own.
        scratch_t scratch;
        scratch.write("ammo_adjust.ltx", CONFIG);
        std::vector<std::string> args;
        if (dry_run) args.push_back("--dry-run");
        std::string out;
        // Summed over the files, since the run closes with one account for all of them. The three
        // files have 9005 sections: 5144 are changed, 3002 are items and the other 859 hold no
        // number.
        int changed = 0, items = 0;
        for (const large_file_t& file : files) {
            scratch.write(file.name, file.before);
            args.push_back(file.name);
            // The files are reported in the order of the arguments, so the expected texts are
            // joined in the order in which the names are added.
            out += file.out;
            changed += file.changed;
            items += file.items;
        }
        // The number of files counts those with at least one change. Even the file of five
        // sections has two, so all three count.
        out += "Changed " + std::to_string(changed) + " values in " + std::to_string(changed) +
               " sections of 3 files\n";
        // A class gets one note for the whole run, not one for each file, and the note follows the
        // counts.
        out += "NOTE: left alone: " + std::to_string(items) + " sections of class ITEM that set these "
               "keys; add ITEM to classes in [setting_scope] to scale them\n";
        // The last line of the output, after the notes. The counts before it say what a real run
        // would change.
        if (dry_run) out += "Dry run: no file was changed\n";

        const tool_run_t run = run_tool(scratch, args);

        // Hundreds of values that are no numbers do not make the run fail: they are warnings, and
        // these stand in the normal output, so err stays empty below.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, as_written(out));
        EXPECT_EQ(run.err, "");
        // The texts are compared whole, so a section out of place, a lost blank line or a changed
        // comment fails here even when the report is right. In a dry run the files must still be
        // as they were written.
        for (const large_file_t& file : files)
            EXPECT_EQ(scratch.read(file.name), dry_run ? file.before : file.after) << file.name;
    }
}

#ifdef _WIN32
// Include names are bytes in the code page the file was written in: a name that is not
// UTF-8 is read in the system's ANSI code page, as the runtime's narrow calls read it.
TEST(tool_paths, an_include_name_in_the_ANSI_code_page_opens_the_file_named_in_its_letters) {
    // The byte E9 is the letter é in code page 1252, but another letter in 1251, for example, so
    // elsewhere the include would not mean the file written below. The test is then reported as
    // skipped, not as passed.
    if (GetACP() != 1252) GTEST_SKIP() << "the system's ANSI code page is " << GetACP();
    scratch_t scratch;
    // E9 opens a sequence of three bytes in UTF-8, and the full stop after it cannot continue one,
    // so the name is not valid UTF-8 and has to be read in the other way. The file written below
    // has the same letter as the two bytes C3 A9; both spellings must lead to one file.
    const std::string including = "#include \"caf\xE9.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n";
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("w.ltx", including);
    scratch.write("caf\xC3\xA9.ltx", INCLUDED); // "café.ltx" in UTF-8

    const tool_run_t run = run_tool(scratch, {"w.ltx"});

    EXPECT_EQ(run.status, 0);
    // The same report as for a plain include name. If the name were not found, the parent of
    // [ammo_x] would be missing, and the section would be left with a warning in place of its
    // change.
    EXPECT_EQ(run.out, as_written(INCLUDING_OUT));
    EXPECT_EQ(run.err, "");
    // The name is converted for opening the file alone: the backup keeps the single byte E9 as it
    // stood in the include line.
    EXPECT_EQ(scratch.read("w.ltx.bak"), including);
}
#endif

} // namespace
