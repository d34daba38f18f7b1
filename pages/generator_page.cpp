// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/generator_page.h"

// The name becomes the Qt object name, which findChild matches.
GeneratorPage::GeneratorPage(const char* name) { setObjectName(name); }
