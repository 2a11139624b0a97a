// Running configuration files and writing them.
#pragma once

// Header, key bindings, saved cvars; into the game directory.
void Com_SaveConfig(const char* path);
void Com_SaveConfigIfChanged();
void Com_WriteconfigCommand();
