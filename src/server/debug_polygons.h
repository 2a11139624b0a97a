// The polygons that the bot library and the game module draw with; a line is a narrow polygon. Number 0 stands for
// none, and any number that was never handed out is ignored. SV_DrawBotDebugPolys is declared in collision/host.h.
#pragma once

#include "core/vector.h"

#include <span>

void SV_AllocateDebugPolygons(int count);

// 0 when none is free or the points are too many.
int SV_BotDebugPolyCreate(int color, std::span<const vec3f_t> points);
void SV_BotDebugPolyDelete(int number);

int SV_BotDebugLineCreate();
void SV_BotDebugLineShow(int number, const vec3f_t& start, const vec3f_t& end, int color);
