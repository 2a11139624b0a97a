// Everything that the file system calls in the folders above it, which define these functions.
#pragma once

#include "filesystem/handle.h"

// Sound: called before slow disk work, so that the last samples do not loop.
void S_ClearOutputBuffer();

// The application: 0 without a journal, 1 while recording, 2 while replaying.
int Com_JournalMode();
fsHandle_t Com_JournalDataFile();
