// A module's symbol file, and the two console listings.
#include "core/common.h"
#include "core/hunk.h"
#include "core/parse.h"
#include "core/path.h"
#include "core/print.h"
#include "core/text.h"
#include "filesystem/filesystem.h"
#include "vm/module.h"

#include <algorithm>

constexpr uint32_t CODE_SEGMENT = 0;

// Whatever is not a hexadecimal digit is passed over.
static uint32_t parseHex(std::string_view text)
{
    uint32_t value = 0;
    for (const char c : text) {
        // "1A" gives 1 * 16 + 10 = 26, and "0x1F" gives 31 because the x is skipped. A text
        // without digits gives 0, and beyond eight digits only the low 32 bits remain.
        if (const size_t digit = std::string_view("0123456789abcdef").find(VK_tolower(c)); digit != text.npos)
            value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

static vmSymbol_t* newSymbol(const vm_t& vm, uint32_t value, std::string_view name)
{
    // One block holds the record and its name behind it. The copy writes no terminator, so the
    // extra byte has to come zeroed from Hunk_Alloc.
    void* const block = Hunk_Alloc(sizeof(vmSymbol_t) + name.size() + 1, HUNK_HIGH);
    char* const text = static_cast<char*>(block) + sizeof(vmSymbol_t);
    std::ranges::copy(name, text);
    // A number inside the table becomes that instruction's entry; a larger one is kept as it is.
    const uintptr_t place = value < vm.instructionPointers.size() ? vm.instructionPointers[value] : value;
    return new (block) vmSymbol_t{.value = place, .name = text};
}

static void parseSymbols(vm_t& vm, const char* cursor)
{
    // Points at the link to fill next, so symbols are appended in file order and the first needs
    // no special case.
    vmSymbol_t** end = &vm.symbols;
    for (const char* token; *(token = COM_NextToken(cursor));) {
        const uint32_t segment = parseHex(token);
        const uint32_t value = parseHex(COM_NextToken(cursor));
        const char* const name = COM_NextToken(cursor);
        // Skipped only after all three tokens are read, so that the cursor stands at the next
        // entry.
        if (segment != CODE_SEGMENT)
            continue;
        // The symbols read before the incomplete line are kept.
        if (!name[0])
            return Com_Print("WARNING: incomplete line at end of file\n");

        *end = newSymbol(vm, value, name);
        end = &(*end)->next;
        vm.symbolCount++;
    }
}

void VM_LoadSymbolFile(vm_t& vm)
{
    // Without developer mode the list stays empty, and vmprofile then prints nothing.
    if (!Cvar_IsOn(com_developer))
        return;

    char path[MAX_VKPATH];
    Com_sprintf(path, "vm/%s.map", fixedText_t<MAX_VKPATH>(COM_DropExtension(vm.name)).c_str());
    const fileBuffer_t file = FS_LoadFile(VK_strtolower(path));
    if (!file)
        return Com_Print("Couldn't load symbol file: %s\n", path);

    parseSymbols(vm, file.c_str());
    Com_Print("%i symbols parsed from %s\n", vm.symbolCount, path);
}

void VM_ProfileCommand()
{
    if (!vmModules.last || !vmModules.last->symbols)
        return;

    std::vector<vmSymbol_t*> sorted;
    double total = 0;
    for (vmSymbol_t* symbol = vmModules.last->symbols; symbol; symbol = symbol->next) {
        sorted.push_back(symbol);
        total += symbol->profileCount;
    }
    // Ascending, so the busiest symbols end up next to the total; equal counts keep their file
    // order.
    std::ranges::stable_sort(sorted, {}, &vmSymbol_t::profileCount);

    for (vmSymbol_t* symbol : sorted) {
        // Reading a count also resets it, so each listing covers the time since the one before.
        const int32_t count = std::exchange(symbol->profileCount, 0);
        // A count of 50 in a total of 200 prints 25%; a total of 0 prints 0% and avoids the
        // division.
        Com_Print("%2i%% %9i %s\n", total > 0 ? static_cast<int>(count * 100.0 / total) : 0, count, symbol->name);
    }
    Com_Print("    %9.0f total\n", total);
}

void VM_InfoCommand()
{
    Com_Print("Registered virtual machines:\n");
    for (const vm_t& vm : vmModules.slots) {
        if (!vm.isLoaded())
            continue;
        Com_Print("%s : ", vm.name);
        if (vm.isNative()) {
            Com_Print("native\n");
            continue;
        }
        Com_Print(vm.compiled ? "compiled on load\n" : "interpreted\n");
        Com_Print("    code length : %7i\n", vm.codeLength);
        // Counted at 4 bytes an entry whatever the width of uintptr_t: 1000 entries print 4000.
        Com_Print("    table length: %7i\n", static_cast<int>(vm.instructionPointers.size() * sizeof(int32_t)));
        Com_Print("    data length : %7i\n", vm.image.size());
    }
}
