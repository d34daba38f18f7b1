#include "platform/radio_button.h"
