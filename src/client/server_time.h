// The client's reckoning of the server's clock, which also paces a demo.
#pragma once

// Once a frame: enters CONN_ACTIVE on the first snapshot, sets cl.serverTime, and reads a demo up to that time.
void CL_SetCGameTime();
