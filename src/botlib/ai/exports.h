// The export table's slots for the bots' minds.
#pragma once

#include "botlib/botlib.h"

extern const botAiTable BOT_AI_EXPORTS;
