# The installed LTX library: the targets ltx::ltx (ltx.h) and ltx::platform, which it links.
include("${CMAKE_CURRENT_LIST_DIR}/ltx-targets.cmake")
