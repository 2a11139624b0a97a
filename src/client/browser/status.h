// Asking servers for their settings and players with "getstatus".
#pragma once

#include <span>

// The module asks again and again until the answer is true. The text is then the server's info string and a
// backslash, a backslash and a line for each player, and a last backslash.
// Without room for the text it gives the request up; without an address, all of them.
bool CL_QueryServerStatus(const char* address, std::span<char> dest);
