// Snapshots: the player and the entities in sight at one server time. The body of one in a message:
//     32 bits    server time
//      8 bits    how many messages back lies the snapshot that it is coded against; 0 for none
//      8 bits    flags
//      8 bits    the length of the area mask, and then its bytes
//     the player's delta
//     repeated   a changed entity's number and delta, in ascending order; ENTITYNUM_NONE ends them
#pragma once

struct msg_t;

// One whose base is no longer at hand is read and forgotten. Allocates nothing.
void CL_ParseSnapshot(msg_t& msg);
