// The process: its start, the loop around the frame, and what it learns about the machine.
#pragma once

#include <cstdint>
#include <string_view>

// Starts the engine and runs frames until a quit or a fatal error. Each system's entry point ends here.
[[noreturn]] void Sys_RunProgram(std::string_view commandLine);

// How long the main loop rests before the next frame.
int Sys_FrameSleepMsec();

// True once the only thing left to do is to wait for the user to read the error.
bool Sys_InFatalError();

const char* Sys_UserName();

// The values of sys_cpuid.
enum cpuClass_t : int {
    CPU_GENERIC = 0,
    CPU_AXP = 16,
    CPU_PRE_PENTIUM = 32,
    CPU_PENTIUM = 33,
    CPU_MMX = 34,
    CPU_PENTIUM_III = 35,
    CPU_3DNOW = 48,
};

struct cpuidLeaf_t {
    uint32_t eax, ebx, ecx, edx;
};
using cpuidReader_t = cpuidLeaf_t (*)(uint32_t leaf);

// The reader is null for a processor without the instruction.
cpuClass_t Sys_DetectCpu(cpuidReader_t cpuid);

// Sets sys_cpuid by detection, or by the keyword in sys_cpustring.
void Sys_ClassifyCpu();
