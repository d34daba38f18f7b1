// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player copies a sweep of up to 11.5 MB, twice when it was handed the
// sweep's first seconds before the rest was built.  With a fixed threshold
// every block of a megabyte or more is a mapping of its own, given back to
// the system when freed; by default the threshold grows to the largest block
// freed, and the heap then keeps the next copies after another page plays.
// Call once, at the start.
void GiveLargeBlocksBack();
