// The parts of a game path.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

constexpr bool COM_IsSlash(char c)
{
    return c == '/' || c == '\\';
}

// What parts a path on one system or another.
constexpr bool COM_IsPathSeparator(char c)
{
    return COM_IsSlash(c) || c == ':';
}

// What follows the last '/'.
const char* COM_FileNamePart(const char* path);

// Up to the first '.', even one in a directory's name.
std::string_view COM_DropExtension(std::string_view path);

// Blind to letter case, the kind of slash and what follows the first dot: what the tables of images, shaders and
// sounds are kept by.
int32_t COM_NameSum(std::string_view name);

// Appends the extension, given with its dot, unless the file name has one.
void COM_AddMissingExtension(std::span<char> path, const char* extension);
