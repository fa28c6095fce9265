// help.h - the texts that the ltx command prints about itself.
#pragma once

// The usage lines, each ending in a line end: each command's usage lines in the order of
// LTX_COMMANDS (commands.h), the first after "USAGE: ", the others in line under it. A
// usage error prints them after its message.
extern const char* const LTX_USAGE;

// What --help prints after LTX_USAGE: what each part does and the exit statuses.
extern const char* const LTX_HELP;
