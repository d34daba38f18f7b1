// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/large_blocks.h"

#include <malloc.h>

// Setting the threshold explicitly, here to 1048576 bytes, also turns off glibc's automatic
// adjustment of it.
void GiveLargeBlocksBack() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }
