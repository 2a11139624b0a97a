#include "platform/process.h"
#include "platform/win32/windows_layer.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int)
{
    if (previousInstance)
        return 0;
    Sys_PrepareProcess(instance);
    Sys_RunProgram(commandLine);
}
