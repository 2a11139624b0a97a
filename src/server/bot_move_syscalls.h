// The game module's calls that go on to the bot library's controls and movement.
#pragma once

#include "vm/syscall.h"

vmSyscalls_t SV_BotActionCalls();
vmSyscalls_t SV_BotMoveCalls();
