// The generated files of the sample's pack, by kind.
#pragma once

#include "tools/pack/pack_writer.h"

void addFont(packWriter_t& pack);
void addMap(packWriter_t& pack, const bytes_t& linkedNavigation); // empty when there is none yet
void addModels(packWriter_t& pack);
void addSounds(packWriter_t& pack);
void addTextures(packWriter_t& pack);
