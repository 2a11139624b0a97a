// The gamestate: a level's config strings and entity baselines. Its body in a message:
//     32 bits    the number of the server's last reliable command
//     repeated   svc_configstring, the index in 16 bits and the text; or svc_baseline and an entity's delta from zero
//     svc_end
//     32 bits    the client's slot
//     32 bits    the checksum feed
#pragma once

struct msg_t;

// Begins the level anew, and goes on to fetch its files or load it.
void CL_ParseGamestate(msg_t& msg);

// A whole server message that would give another client this one's gamestate.
void CL_WriteGamestateMessage(msg_t& msg);

// Carries out the current command, "cs <index> <text>". Its arguments may be gone afterwards.
void CL_UpdateConfigstring();
