// What each system supplies for the file and directory services that all of them share.
#pragma once

#include "filesystem/handle.h"

#include <span>
#include <string>
#include <vector>

struct directoryEntry_t {
    std::string name;
    bool isDirectory;
};

// In any order, "." and ".." included; empty when the directory cannot be read.
std::vector<directoryEntry_t> Sys_ReadDirectory(const char* osPath);

// False when the path does not fit.
bool Sys_ReadWorkingDirectory(std::span<char> osPath);

constexpr const char* Sys_StreamMode(fsMode_t mode)
{
    return mode == FS_READ ? "rb" : mode == FS_WRITE ? "wb" : "ab";
}
