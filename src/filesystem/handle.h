// File handles and the numbers that go with them. Modules and the bot library see all of these values.
#pragma once

#include <cstdint>

// 1 to 63; 0 is none.
using fsHandle_t = int32_t;
constexpr int MAX_FILE_HANDLES = 64;

enum fsMode_t : int32_t { FS_READ, FS_WRITE, FS_APPEND, FS_APPEND_SYNC };
enum fsOrigin_t : int32_t { FS_SEEK_CURRENT, FS_SEEK_END, FS_SEEK_START };
