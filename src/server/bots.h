// The bridge between the server, the bot library and the game module's bots.
#pragma once

#include "botlib/botlib.h"
#include "vm/syscall.h"

struct serverClient_t;

void SV_BotInitBotLib();

// The library's entry points, for the system calls that forward to them. A drop error when it refused the exchange.
const botExportTable& SV_BotLibrary();

// Script sources are open to all three modules. This call takes a name buffer whose size the module never tells.
bool SV_ScriptFileLine(int handle, vmPointer_t<char> fileName, int32_t* line);

// Takes bot_enable as it stands for the life of the game module.
void SV_ReadBotSwitch();
bool SV_BotsEnabled();

int SV_BotLibSetup();
int SV_ShutdownBotLib();

// For a module that leaves without shutting the library down, whose data would then dangle in the hunk.
void SV_ShutdownAbandonedBotLib();

void SV_RunBotFrame(int32_t time);

// The slot, or -1 when none is free.
int SV_BotTakeClientSlot();

// To these four, a number that names no slot is a drop error.
void SV_BotFreeClient(int slot);
serverClient_t& SV_BotClient(int slot);
int SV_BotSnapshotEntityNum(int slot, int index); // -1 past the end
bool SV_BotNextServerCommand(int slot, std::span<char> buffer);
