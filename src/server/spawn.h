// Starting a map and restarting it in place. SV_InitServerSubsystem and SV_ShutdownServer are declared in server.h.
#pragma once

#include <string_view>

constexpr char DEFAULT_NEXTMAP[] = "map_restart 0";

// Starts the server if need be. Connected people stay and get a new gamestate; so do bots, unless told otherwise.
void SV_SpawnMap(std::string_view name, bool killBots);

// Starts the game module afresh on the loaded map; the clients load nothing. The delay is only for a message.
void SV_RestartMapInPlace(int delay);
