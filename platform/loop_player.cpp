#include "platform/loop_player.h"
