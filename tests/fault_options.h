// fault_options.h - run options that preload the fault library (tests/shim) into the
// tool, for the end-to-end tests that make file operations fail or end the process.
#pragma once

#include "tool_harness.h"

#include <cstdlib>
#include <string>
#include <vector>

// Whether this build has the fault library (Linux builds, AMMO_FAULT_SHIM).
#ifdef AMMO_FAULT_SHIM
inline constexpr bool HAVE_FAULT_SHIM = true;
#else
inline constexpr bool HAVE_FAULT_SHIM = false;
#endif

// Options with the library preloaded and the given AMMO_FAULT_* and AMMO_KILL_* settings.
inline run_options_t fault_options(const std::vector<std::string>& settings) {
    run_options_t options;
#ifdef AMMO_FAULT_SHIM
    options.environment = settings;
    options.environment.push_back(std::string("LD_PRELOAD=") + AMMO_FAULT_SHIM);
    // ASan refuses to start when a preloaded library comes before its runtime; this one
    // forwards every call it lets through, so the order does no harm.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                                  (asan && *asan ? ":" : "") + "verify_asan_link_order=0");
#else
    (void)settings;
#endif
    return options;
}
