/*
 * Works on the text of a path alone and never asks the file system.
 */
#include "core/path.h"

#include "core/limits.h"
#include "core/text.h"

#include <cstring>

const char* COM_FileNamePart(const char* path)
{
    const char* separator = std::strrchr(path, '/');
    return separator ? separator + 1 : path;
}

std::string_view COM_DropExtension(std::string_view path)
{
    return path.substr(0, path.find('.'));
}

int32_t COM_NameSum(std::string_view name)
{
    uint32_t sum = 0;
    uint32_t weight = 119;
    // The weight grows with each character, so their order counts: "ab" gives 97 * 119 + 98 * 120
    // = 23303.
    for (const char c : COM_DropExtension(name))
        sum += static_cast<uint32_t>(COM_IsSlash(c) ? '/' : VK_tolower(c)) * weight++;
    return static_cast<int32_t>(sum);
}

void COM_AddMissingExtension(std::span<char> path, const char* extension)
{
    // A dot that begins the path does not count.
    const char* dot = std::strrchr(COM_FileNamePart(path.data()), '.');
    // Only the start of the whole path is exempt: ".cfg" gains the extension, "a/.cfg" does not.
    if (!dot || dot == path.data())
        Com_sprintf(path, "%.*s%s", MAX_VKPATH - 1, path.data(), extension);
}
