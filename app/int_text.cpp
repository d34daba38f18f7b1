#include "app/int_text.h"
