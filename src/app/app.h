// The engine as the platform's main loop sees it. Quitting, the clock and the event loop are in core/host.h.
#pragma once

#include <string_view>

// Brings every subsystem up. Any error on the way is fatal.
void Com_Startup(std::string_view commandLine);

// Waits out the frame time and runs console text, the server and the client. A drop error ends only this frame.
void Com_RunFrame();
