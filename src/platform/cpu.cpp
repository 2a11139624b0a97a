/*
 * Sorts the processor into one of the classes in CPU_CLASSES and publishes the result in
 * sys_cpuid. The value "detect" in sys_cpustring leads to the CPUID tests, and any other value is
 * looked up as a keyword. Sys_DetectCpu reaches the processor only through the reader it is given,
 * so other answers can be fed to it.
 */
#include "platform/process.h"

#include "core/cvar.h"
#include "core/print.h"
#include "core/text.h"

#include <cpuid.h>

constexpr uint32_t FEATURE_LEAF = 1;
constexpr uint32_t EXTENDED_LEAVES = 0x80000000;
constexpr uint32_t EXTENDED_FEATURE_LEAF = 0x80000001;

constexpr struct {
    cpuClass_t cpuClass;
    const char* description; // null: never detected
    const char* keyword;     // null: cannot be forced
} CPU_CLASSES[] = {
    {CPU_GENERIC, nullptr, "generic"},
    {CPU_AXP, nullptr, "axp"},
    {CPU_PRE_PENTIUM, "x86 (pre-Pentium)", nullptr},
    {CPU_PENTIUM, "x86 (P5/PPro, non-MMX)", "x87"},
    {CPU_MMX, "x86 (P5/Pentium2, MMX)", "mmx"},
    {CPU_PENTIUM_III, "Intel Pentium III", "PentiumIII"},
    {CPU_3DNOW, "AMD w/ 3DNow!", "3dnow"},
};

// On 32-bit processors this first tries to toggle the identification flag.
static bool Sys_CpuidAvailable()
{
    return __get_cpuid_max(0, nullptr) != 0;
}

static cpuidLeaf_t Sys_Cpuid(uint32_t leaf)
{
    cpuidLeaf_t words{};
    __cpuid(leaf, words.eax, words.ebx, words.ecx, words.edx);
    return words;
}

static bool Sys_HasMMX(cpuidReader_t cpuid)
{
    return cpuid(FEATURE_LEAF).edx & bit_MMX;
}

static bool Sys_HasSSE(cpuidReader_t cpuid)
{
    return cpuid(FEATURE_LEAF).edx & bit_SSE;
}

static bool Sys_Has3DNow(cpuidReader_t cpuid)
{
    // An answer below 0x80000000 ends the test before the extended feature leaf is read.
    return cpuid(EXTENDED_LEAVES).eax >= EXTENDED_LEAVES && (cpuid(EXTENDED_FEATURE_LEAF).edx & bit_3DNOW);
}

cpuClass_t Sys_DetectCpu(cpuidReader_t cpuid)
{
    if (!cpuid)
        return CPU_PRE_PENTIUM;
    if (!Sys_HasMMX(cpuid))
        return CPU_PENTIUM;
    // The order decides: a processor with both 3DNow! and SSE counts as CPU_3DNOW, and SSE matters
    // only once 3DNow! is ruled out.
    if (Sys_Has3DNow(cpuid))
        return CPU_3DNOW;
    return Sys_HasSSE(cpuid) ? CPU_PENTIUM_III : CPU_MMX;
}

static cpuClass_t detectedClass()
{
    Com_Print("...detecting CPU, found ");
    const cpuClass_t found = Sys_DetectCpu(Sys_CpuidAvailable() ? Sys_Cpuid : nullptr);
    for (const auto& row : CPU_CLASSES) {
        // The description replaces "detect" in the variable, and Sys_ClassifyCpu then prints it to
        // finish the line begun above. The rows without a description are classes that
        // Sys_DetectCpu never returns.
        if (row.cpuClass == found)
            Cvar_SetForced("sys_cpustring", row.description);
    }
    return found;
}

static cpuClass_t forcedClass(const char* keyword)
{
    Com_Print("...forcing CPU type to ");
    for (const auto& row : CPU_CLASSES) {
        if (row.keyword && VK_EqualNoCase(row.keyword, keyword))
            return row.cpuClass;
    }
    // An unknown keyword stays in the variable; only the class falls back to generic.
    Com_Print("WARNING: unknown sys_cpustring '%s'\n", keyword);
    return CPU_GENERIC;
}

void Sys_ClassifyCpu()
{
    const cvarRecord_t* text = Cvar_Get("sys_cpustring", "detect", 0);
    const cpuClass_t cpuClass = VK_EqualNoCase(text->string, "detect") ? detectedClass() : forcedClass(text->string);
    Cvar_SetNumber("sys_cpuid", cpuClass);
    Com_Print("%s\n", text->string);
}
