// tool_common.h - what the end-to-end tables of the tool's runs share: the configuration
// of four factors that a case has unless it gives its own, and the system's texts for the
// errors the cases provoke.
#pragma once

#include <string>

inline const std::string CONFIG = "[setting_multipliers]\n"
                                  "k_hit = 1.5\n"
                                  "k_impulse = 2\n"
                                  "k_pierce = 0\n"
                                  "inv_weight = 1\n";

// The Windows runtime words these the same way.
inline const std::string EXISTS = "File exists\n";
inline const std::string NO_FILE = "No such file or directory\n";
// Opening a name that holds "*" or "?": on Windows no file can have such a name.
#ifdef _WIN32
inline const std::string WILDCARD_NAME = "Invalid argument\n";
#else
inline const std::string WILDCARD_NAME = NO_FILE;
#endif

// What follows "Error loading ammo_adjust.ltx" when no place holds the configuration of
// the tool in the scratch folder, started through PATH (see in_scratch): on Linux each
// place it looked in; on Windows, where it looks beside itself only, nothing.
#ifdef _WIN32
inline const std::string CONFIG_PLACES = "";
#else
inline const std::string CONFIG_PLACES = "  ammo_adjust.ltx\n"
                                         "  {dir}/ammo_adjust.ltx\n"
                                         "  {dir}/.config/ammo_adjust/ammo_adjust.ltx\n"
                                         "  {tmp}/share/ammo_adjust/ammo_adjust.ltx\n";
#endif
