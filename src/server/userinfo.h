// A client's userinfo: the info string in which it states its name and its wishes.
#pragma once

#include "server/client_record.h"

// The game module's way to it; no rule is applied. A bad slot is a drop error, and a null text an empty one.
void SV_SetUserinfo(int slot, const char* text);
const char* SV_GetUserinfo(int slot);

// The value of the key "ip".
fixedText_t<64> SV_UserinfoAddress(const netAddress_t& address);

// Takes the name and the pace from it, corrects the handicap and puts in the true address.
// False when that does not fit; the client must then be dropped with this reason.
[[nodiscard]] bool SV_ApplyUserinfo(serverClient_t& client);
constexpr char USERINFO_TOO_FULL[] = "userinfo has no room for the address";
