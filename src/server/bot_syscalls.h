// The game module's calls that go on to the bot library's navigation, characters, chat, goals and weapons.
#pragma once

#include "vm/syscall.h"

vmSyscalls_t SV_BotNavigationCalls();
vmSyscalls_t SV_BotCharacterCalls();
vmSyscalls_t SV_BotChatCalls();
vmSyscalls_t SV_BotGoalCalls();
vmSyscalls_t SV_BotWeaponCalls();
