// The client's hold on the renderer: exchanging the tables, and beginning and ending a registration.
#pragma once

#include "renderer/api.h"

rendererImports_t CL_RendererImports();
void CL_StartRenderer();

// Opens the window if there is none, and registers what the console draws with.
void CL_BeginRendererRegistration();

// Frees the renderer's resources. With the window goes its table.
void CL_StopRenderer(bool destroyWindow);
