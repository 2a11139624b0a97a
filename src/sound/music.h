// Background music: an intro and then a loop, streamed from WAV files into the ring of raw samples.
#pragma once

// Fills the ring.
void S_StreamMusic();

// The music ends with the file that is playing.
void S_ForgetMusicLoop();

// The name of the loop, or null when no music plays.
const char* S_MusicLoopName();
