// The names that socket errors have in warnings.
#pragma once

#include "platform/sockets/socket_calls.h"

const char* NET_ErrorName(int error = Sock_LastError());
