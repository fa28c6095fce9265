// sky_internal.h - the palette's tables and operations, which were once kept inside the
// module, are all declared in sky.h now; this header stays for the code that includes it.
#pragma once

#include "sky.h"
