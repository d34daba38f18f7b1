// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder moved to recording/, which the tools use too; the window's
// tests still include it by this name.
#include "recording/graph_profile.h"
