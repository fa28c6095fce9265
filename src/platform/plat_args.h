// plat_args.h - the program's arguments and their wildcards. Owns nothing: every result
// is a value the caller keeps.
#pragma once

#include <string>
#include <vector>

// The program's arguments, argv[0] first, as the program holds them: on Windows read
// from the process's UTF-16 command line, converted to UTF-8 and split by
// plat_split_command_line, so that a name in any script arrives intact (`argc` and `argv`
// serve only when that command line is empty); elsewhere argv as it is. Wildcards are not
// expanded: see plat_expand_arg.
std::vector<std::string> plat_args(int argc, char** argv);

// The arguments of a Windows command line, the program's name first, split by the rules
// of the system's CommandLineToArgvW (which would load shell32 and user32 for it); none
// for an empty line. The name runs to the first blank (space or tab), or, when it begins
// with a quote, to the next quote, with no escapes. In the arguments, a blank outside
// quotes separates; a quote begins or ends a quoted part; 2n backslashes before a quote
// stand for n, 2n+1 for n and a literal quote; other backslashes are literal; and a
// doubled quote inside a quoted part is a literal quote that ends the part.
//   "C:\my tools\ltx.exe" get "a b" c\"d "x""y"   ->   C:\my tools\ltx.exe, get, a b, c"d, x"y
std::vector<std::string> plat_split_command_line(const std::string& line);

// The arguments with their wildcards expanded, each by plat_expand_arg, in order.
std::vector<std::string> plat_expand_args(const std::vector<std::string>& args);

// The names of the files that the argument `arg` matches, sorted bytewise; `arg` itself
// when it has no wildcard or matches nothing. Every character but '*' and '?' is literal.
// The directory part stays as written: "cfg/ammo_*.ltx" -> "cfg/ammo_a.ltx", ...
// On Windows, as its console programs do, only the last component may hold wildcards,
// and names match ignoring case; "." and ".." never match.
std::vector<std::string> plat_expand_arg(const std::string& arg);
