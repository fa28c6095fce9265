// corpus.h - the generator of the benchmarks' LTX trees: a deterministic tree of about a
// given size that looks like a modder's configuration tree, with the tool's configuration
// beside it.
//
// The same shape and size always give the same bytes. The gameplay tree's folder receives:
//   ammo_adjust.ltx                    the tool's configuration, [setting_multipliers]
//   configs/root.ltx                 the root: a few lines for GLOBAL, the includes of
//                                      the category indexes, some sections of its own
//   configs/<cat>/<cat>.ltx            a category's index: includes its base files
//   configs/<cat>/base/<cat>_NN.ltx    base sections, inheritance chains up to 4 deep
//   configs/gameplay/<area>/<area>_NNNN.ltx
//                                      the bulk: sections that inherit from the bases,
//                                      from earlier sections of their file and from
//                                      lists of several parents, chains up to 5 deep
//   files.txt                          the files to name on the command line, one a
//                                      line, relative to the folder: the root first,
//                                      then the bulk files in order
// No named file is included by another loaded file, so each loads once; together they
// hold most of the bytes. About a tenth of the sections are ammunition (class AMMO, own or
// inherited, or no class at all) with the eight keys; the others have a class of their
// own kind or are classless scene sections without ammunition keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct corpus_t {
    std::vector<std::string> named; // the files for the command line, relative to the folder
    uint64_t named_bytes = 0;       // bytes of the named files
    uint64_t total_bytes = 0;       // bytes of every loaded file, the configuration included
    uint64_t file_count = 0;        // files written, files.txt not counted
    uint64_t sect_count = 0;        // sections written, the configuration's included
};

// The shapes of tree. The gameplay tree is the one described above. The wide tree stresses
// what that one does not, with the same configuration and the same kinds of section:
//   configs/root.ltx                 the root: includes five category indexes, each of
//                                      which includes the indexes of three sub-folders
//                                      (configs/<cat>/<sub>/<sub>.ltx), each of those its
//                                      base files of 256 KB (<sub>/base/<sub>_NN.ltx);
//                                      base chains up to 6 deep; names in other case and
//                                      with backslashes
//   configs/gameplay/<area>/<area>_NNNN.ltx
//                                      the bulk: files of 2 to 8 MB, each including one to
//                                      three files of its own, "..\Parts\<area>\x.ltx"
//                                      (configs/gameplay/parts/<area>/), whose sections
//                                      its own ones inherit from; chains up to 10 deep,
//                                      a fifth of the sections with two or three parents
// 30% of the sections are ammunition; weapons have 50 to 90 lines of their own, so that
// with inheritance most of their sections hold more than 48; now and then a list of
// upgrades or a comment makes a line longer than one read of the loader (999 bytes);
// files end their lines with LF, with CR LF, or section by section either way.
// The system tree is the gameplay tree with many small bulk files (4 to 32 KB) and one
// root more, configs/system.ltx, that includes the gameplay root and every bulk file, as
// a game's own root does: one load of it opens the whole tree. files.txt is the gameplay
// tree's list; system.ltx is in no list.
enum class corpus_shape_t { gameplay, wide, system };

// Writes the tree of that shape and about `size` bytes (at least one file of each kind)
// into `dir`, which is created when missing; files of the same names are replaced.
// Returns false after printing the reason on standard error when a file cannot be written.
bool corpus_write(const std::string& dir, uint64_t size, corpus_shape_t shape, corpus_t* corpus);
