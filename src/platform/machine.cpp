// Small questions about the machine and its desktop.
#include "core/system.h"
#include "platform/backend.h"

#include <algorithm>

constexpr uint64_t LOW_MEMORY_BYTES = 96 << 20;

bool Sys_LowMemoryMachine()
{
    return Sys_PhysicalMemory() <= LOW_MEMORY_BYTES;
}

zoneText_t Sys_ClipboardText()
{
    // Far more than an edit field holds, and far less than would exhaust the zone.
    constexpr size_t MAX_CHARS = 65535;
    constexpr std::string_view LINE_ENDS = "\n\r\b";

    const std::optional<std::string> text = Sys_ReadClipboard();
    if (!text)
        return nullptr;
    const size_t lineEnd = text->find_first_of(LINE_ENDS, text->find_first_not_of(LINE_ENDS));
    const size_t length = std::min({lineEnd, text->size(), MAX_CHARS});

    auto* copy = static_cast<char*>(Z_Malloc(length + 1));
    text->copy(copy, length);
    return zoneText_t(copy);
}
