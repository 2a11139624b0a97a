// This host's own IP addresses, which decide Sys_OnLocalNetwork.
#pragma once

// Looks them up by the host's name, and prints them.
void NET_ReadLocalAddresses();
