// Each entity's position and looping sound. Entities that loop the same sound share one channel.
#pragma once

#include "sound/channels.h"

// A drop error in the caller's name unless the number is an entity's.
void S_CheckEntity(int entityNum, const char* caller);
const vec3f_t& S_EntityPosition(int entityNum);

// Rebuilds the loop channels for where the listener now is.
void S_MergeEntityLoops();
std::span<const voice_t> S_LoopChannels();

// Forgets every loop and every position.
void S_ClearEntities();
