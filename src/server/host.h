// Everything that the server calls in the client, which defines these functions.
#pragma once

// A local map is about to load: show that, and get ready to join it.
void CL_LocalMapLoading();

// The hunk is about to be cleared: release the modules and the renderer's resources.
void CL_ReleaseForMapLoad();

// The server has stopped; it leaves tellUI clear.
void CL_CloseConnection(bool tellUI);
