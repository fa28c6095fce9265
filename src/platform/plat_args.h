// plat_args.h - the program's arguments and their wildcards. Owns nothing: every result
// is a value the caller keeps.
#pragma once

#include <string>
#include <vector>

// The program's arguments, argv[0] first, as the program holds them: on Windows read
// from the process's UTF-16 command line and converted to UTF-8, so that a name in any
// script arrives intact (`argc` and `argv` serve only when that command line cannot be
// read); elsewhere argv as it is. Wildcards are not expanded: see plat_expand_arg.
std::vector<std::string> plat_args(int argc, char** argv);

// The arguments with their wildcards expanded, each by plat_expand_arg, in order.
std::vector<std::string> plat_expand_args(const std::vector<std::string>& args);

// The names of the files that the argument `arg` matches, sorted bytewise; `arg` itself
// when it has no wildcard or matches nothing. Every character but '*' and '?' is literal.
// The directory part stays as written: "cfg/ammo_*.ltx" -> "cfg/ammo_a.ltx", ...
// On Windows, as its console programs do, only the last component may hold wildcards,
// and names match ignoring case; "." and ".." never match.
std::vector<std::string> plat_expand_arg(const std::string& arg);
