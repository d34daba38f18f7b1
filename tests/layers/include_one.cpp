// SPDX-License-Identifier: GPL-3.0-or-later
// Includes the one header the build names (KVINTALA_HEADER): see
// tests/layers/CMakeLists.txt.
#include KVINTALA_HEADER
