// Drawing in window pixels, with y from the top. The calls for the main thread are declared in backend.h.
#pragma once

#include "renderer/commands.h"

void RB_Enter2D();

// Pictures of one shader in a row share a batch.
void RB_AddStretchPic(const rcmdStretchPic_t& picture);
