// The adapters for streamed reads. Every system reads synchronously.
#include "filesystem/filesystem.h"
#include "filesystem/system.h"

void Sys_StreamOpenHint(fsHandle_t, int) {}

void Sys_StreamCloseHint(fsHandle_t) {}

int Sys_StreamFread(void* buffer, int size, int count, fsHandle_t handle)
{
    // Multiplied in 64 bits, since 65536 times 65536 would overflow an int. A negative argument or
    // a product above INT32_MAX reads nothing and gives 0.
    const int64_t length = int64_t{size} * count;
    return size >= 0 && count >= 0 && length <= INT32_MAX ? FS_Read(buffer, static_cast<int>(length), handle) : 0;
}

int Sys_StreamFseek(fsHandle_t handle, int offset, int origin)
{
    return FS_Seek(handle, offset, origin);
}
