#include "platform/scroll_bar.h"
