// What the server does for the bot library.
#pragma once

#include "botlib/botlib.h"

const botImportTable& SV_BotServices();
