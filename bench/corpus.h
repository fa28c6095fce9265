// corpus.h - the generator of the benchmarks' LTX trees: a deterministic tree of about a
// given size that looks like a modder's configuration tree, with the tool's configuration
// beside it.
//
// The same size always gives the same bytes. The folder receives:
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

// Writes the tree of about `size` bytes (at least one file of each kind) into `dir`,
// which is created when missing; files of the same names are replaced. Returns false
// after printing the reason on standard error when a file cannot be written.
bool corpus_write(const std::string& dir, uint64_t size, corpus_t* corpus);
