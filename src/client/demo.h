// Demos: the server's messages as they were received, kept in a file and fed to the same parser again.
#pragma once

struct msg_t;

// The commands "record", "stoprecord" and "demo".
void CL_StartRecording_f();
void CL_EndRecording_f();
void CL_PlayDemoCommand();

void CL_WriteDemoPacket(const msg_t& msg, int headerEnd);

// Parses the next message. At the end of the file it closes the connection and runs nextdemo.
void CL_ReadDemoMessage();

// Runs the command "d1", which the game's configuration may define, and lets go of the keys.
void CL_StartDemoLoop();
