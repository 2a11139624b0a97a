// What the file system's tests share: an engine with three roots, and short ways to read through it.
#pragma once

#include "core/cvar.h"
#include "core/hunk.h"
#include "filesystem/filesystem.h"
#include "filesystem/paths.h"
#include "filesystem/pure.h"
#include "tests/support/scripted/engine.h"
#include "tools/pack/pack_writer.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char MISSING[] = "<missing>";

// Files are named from the directory that holds the roots home, base and cd.
class rootsFixture_t : public testing::Test {
protected:
    rootsFixture_t() { put("base/basevk/default.cfg", "// nothing\n"); }

    std::filesystem::path onDisk(const std::string& name) const { return engine.root() / name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(onDisk(name)); }
    void put(const std::string& name, std::string_view text) const { saveFile(onDisk(name), toBytes(text)); }
    void put(const std::string& name, const packWriter_t& pack) const { saveFile(onDisk(name), pack.build()); }

    std::string textOf(const std::string& name) const
    {
        const bytes_t bytes = exists(name) ? loadFile(onDisk(name)) : toBytes(MISSING);
        return {bytes.begin(), bytes.end()};
    }

    void boot(const std::string& arguments = "") const
    {
        std::string line = "+set dedicated 1 ";
        for (const std::string root : {"home", "base", "cd"})
            line += "+set fs_" + root + "path \"" + onDisk(root).string() + "\" ";
        engine.boot(line + arguments);
        engine.run(""); // what the command line queued
    }

    testEngine_t engine;
};

inline std::string readText(const std::string& gamePath)
{
    const fileBuffer_t file = FS_LoadFile(gamePath.c_str());
    return std::string(file ? file.text() : MISSING);
}

inline ownedHandle_t openForReading(const char* gamePath, bool unique)
{
    ownedHandle_t file;
    FS_FOpenFileRead(gamePath, file.out(), unique);
    return file;
}

// Up to that many bytes, or "<code>" for an error.
inline std::string readSome(fsHandle_t handle, int length)
{
    std::string text(length, '\0');
    const int count = FS_Read(text.data(), length, handle);
    return count >= 0 ? text.substr(0, count) : '<' + std::to_string(count) + '>';
}

// Text that deflates poorly, so that a few hundred kilobytes of it take several refills.
inline std::string noise(size_t length, uint32_t seed)
{
    std::string text(length, '\0');
    for (char& c : text)
        c = static_cast<char>('0' + ((seed = seed * 1664525 + 1013904223) >> 26));
    return text;
}

// Numbers as the pack lists write them.
inline std::string listOf(std::initializer_list<int32_t> numbers)
{
    std::string text;
    for (const int32_t number : numbers)
        text += std::to_string(number) + ' ';
    return text;
}
