// Starting and restarting what the client runs, beyond what client.h offers.
#pragma once

#include <cstdint>

// The commands "disconnect", "vid_restart" and "snd_restart". Each destroys both modules.
void CL_DisconnectCommand();
void CL_VideoRestartCommand();
void CL_SoundRestartCommand();

// The platform's clock times the timescale. The render thread calls it too.
int32_t CL_ScaledTime();
