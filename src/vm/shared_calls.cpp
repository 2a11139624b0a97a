/*
 * Carries out the calls that modules have in common: printing, cvars, files, memory and maths.
 * Most arguments arrive already converted and checked by the system-call table. A vmPointer_t
 * arrives unchecked, so the memory and string calls check it here once they know the count. Cvar
 * changes are held against one list of closed names.
 */
#include "vm/shared_calls.h"

#include "core/error.h"
#include "core/print.h"
#include "core/text.h"
#include "filesystem/filesystem.h"

#include <algorithm>
#include <cmath>

void VMSys_Print(const char* text)
{
    // The module's text is an argument, not the format, so a percent sign in it is printed as it
    // stands.
    Com_Print("%s", text);
}

void VMSys_Error(const char* text)
{
    Com_RaiseError(ERRLVL_DROP, "%s", text);
}

static bool isClosedCvar(const char* name)
{
    static constexpr const char* CLOSED[] = {"fs_basepath", "fs_homepath", "fs_cdpath", "r_glDriver",
                                             "com_blindlyLoadDLLs"};
    return std::ranges::any_of(CLOSED, [=](const char* closed) { return VK_EqualNoCase(name, closed); });
}

bool VM_MayChangeCvar(const char* name)
{
    if (!isClosedCvar(name))
        return true;
    Com_Print("WARNING: a module may not change %s\n", name);
    return false;
}

void VMSys_CvarSet(const char* name, vmOptionalText_t value)
{
    if (VM_MayChangeCvar(name))
        Cvar_SetForced(name, value);
}

void VMSys_CvarSetNumber(const char* name, float value)
{
    if (VM_MayChangeCvar(name))
        Cvar_SetNumber(name, value);
}

// A module may watch a closed cvar, but give it neither a default nor flags: CVF_SYSTEMINFO would open it to servers.
void VMSys_CvarRegister(moduleCvar_t* copy, const char* name, const char* defaultValue, int32_t flags)
{
    const cvarRecord_t* const existing = Cvar_Find(name);
    // A closed cvar that is registered is linked with its own default and no flags, whatever the
    // module passed. One not yet registered falls through to the refusal, and the module's copy is
    // not linked.
    if (existing && existing->registered && isClosedCvar(name))
        Cvar_LinkModuleVar(copy, name, existing->defaultString, 0);
    else if (VM_MayChangeCvar(name))
        Cvar_LinkModuleVar(copy, name, defaultValue, flags);
}

void VMSys_FileRead(std::span<uint8_t> buffer, fsHandle_t handle)
{
    FS_ReadForModule(buffer.data(), static_cast<int>(buffer.size()), handle);
}

void VMSys_FileWrite(std::span<const uint8_t> buffer, fsHandle_t handle)
{
    FS_WriteForModule(buffer.data(), static_cast<int>(buffer.size()), handle);
}

void VMSys_MemSet(vmPointer_t<uint8_t> dest, int32_t value, int32_t count)
{
    // Only the low byte counts: 0x1FF fills with 0xFF.
    std::ranges::fill(dest.array(count), static_cast<uint8_t>(value));
}

void VMSys_MemCopy(vmPointer_t<uint8_t> dest, vmPointer_t<const uint8_t> source, int32_t count)
{
    // A count of 0 may come with null addresses, which memmove must not be given.
    if (count != 0)
        std::memmove(dest.array(count).data(), source.array(count).data(), static_cast<size_t>(count));
}

vmPointer_t<char> VMSys_StrCopy(vmPointer_t<char> dest, vmPointer_t<const char> source, int32_t count)
{
    const std::span<char> room = dest.array(count);
    if (room.empty())
        return dest;

    // The source needs a terminator only where it is shorter than the count.
    const auto readable = source.atMost(room.size());
    // Measured before anything moves, since the ranges may overlap and the copy could overwrite
    // the source's terminator.
    const auto length = static_cast<size_t>(std::ranges::find(readable, '\0') - readable.begin());
    // No terminator was found, so the whole count must be readable. With a count of 16 and 10
    // bytes left in the image, this check raises the drop error; with 16 left, all 16 are copied
    // and no zero is added.
    if (length == readable.size())
        source.array(count);
    std::memmove(room.data(), readable.data(), length);
    std::ranges::fill(room.subspan(length), '\0');
    return dest;
}

// In double precision, where the C libraries agree to far more digits than a float keeps.
float VMSys_Sin(float radians)
{
    return static_cast<float>(std::sin(double{radians}));
}

float VMSys_Cos(float radians)
{
    return static_cast<float>(std::cos(double{radians}));
}

float VMSys_Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(double{y}, double{x}));
}

float VMSys_Sqrt(float value)
{
    // IEEE 754 rounds a square root correctly and floor and ceil are exact, so these need no
    // detour through double.
    return std::sqrt(value);
}

float VMSys_Floor(float value)
{
    return std::floor(value);
}

float VMSys_Ceil(float value)
{
    return std::ceil(value);
}
