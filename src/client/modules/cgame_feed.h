// What the client game draws from the client's rings, by number. A number from the future is a drop error; the answer
// is false for one that has been overwritten.
#pragma once

#include "client/modules/records.h"

bool CL_GetSnapshot(int32_t number, cgSnapshot_t& record);
bool CL_GetUserCmd(int32_t number, inputCmd_t& command);

// Makes it the current command, after carrying out the engine's share of it. False when it is not for the module.
// Outside a demo, one that has been overwritten is a drop error too.
bool CL_GetServerCommand(int32_t number);
