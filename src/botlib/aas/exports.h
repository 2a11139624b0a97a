// The navigation slots of the export table.
#pragma once

#include "botlib/botlib.h"

extern const botAasTable BOT_AAS_EXPORTS;
