// The system calls that mean the same to every module, ready to stand in a host's table under its own numbers.
// Calls that only pass their arguments on (Cvar_CopyText, Cmd_CopyArg, Com_WallClock, ...) are rows as they are.
#pragma once

#include "core/cvar.h"
#include "filesystem/handle.h"
#include "vm/syscall.h"

void VMSys_Print(const char* text);
[[noreturn]] void VMSys_Error(const char* text);

// Whether a module may create or change the cvar. Those that choose which files and libraries are loaded are closed
// to it, since it may have come from a stranger; a refusal is printed.
bool VM_MayChangeCvar(const char* name);

// Each leaves a closed cvar as it is.
void VMSys_CvarSet(const char* name, vmOptionalText_t value); // forced; no value means the default
void VMSys_CvarSetNumber(const char* name, float value);
void VMSys_CvarRegister(moduleCvar_t* copy, const char* name, const char* defaultValue, int32_t flags);

void VMSys_FileRead(std::span<uint8_t> buffer, fsHandle_t handle);
void VMSys_FileWrite(std::span<const uint8_t> buffer, fsHandle_t handle);

// The two ranges may overlap. The string copy fills the rest of the count with zeros and returns its destination.
void VMSys_MemSet(vmPointer_t<uint8_t> dest, int32_t value, int32_t count);
void VMSys_MemCopy(vmPointer_t<uint8_t> dest, vmPointer_t<const uint8_t> source, int32_t count);
vmPointer_t<char> VMSys_StrCopy(vmPointer_t<char> dest, vmPointer_t<const char> source, int32_t count);

float VMSys_Sin(float radians);
float VMSys_Cos(float radians);
float VMSys_Atan2(float y, float x);
float VMSys_Sqrt(float value);
float VMSys_Floor(float value);
float VMSys_Ceil(float value);
