// Runs small bytecode programs on either engine.
#pragma once

#include "core/error.h"
#include "core/hunk.h"
#include "tests/support/scripted/engine.h"
#include "tools/module/assembler.h"
#include "vm/memory.h"

#include <gmock/gmock.h>

constexpr vmMode_t BYTECODE_MODES[] = {VM_INTERPRETED, VM_COMPILED};

// Answers system call n with 1000 * n plus its first argument.
inline vmWord_t echoCall(const vmWord_t* words)
{
    return 1000 * words[0] + words[1];
}

inline bytes_t wordsAsBytes(const std::vector<int32_t>& words)
{
    bytes_t bytes;
    for (const int32_t word : words)
        appendRecord(bytes, word);
    return bytes;
}

class Bytecode : public testing::Test {
protected:
    Bytecode()
    {
        engine.boot();
        engine.run(""); // what the command line left in the buffer
    }

    // In place of any module that is loaded.
    vm_t* load(const bytes_t& file, vmMode_t mode, vmSyscallHandler_t handler = echoCall) const
    {
        Hunk_Clear();
        engine.putFile("vm/test.vkm", file);
        return VM_Create("test", handler, mode);
    }

    // The result as a number, or the text of the drop error.
    static std::string outcomeOf(const std::function<int32_t()>& action)
    {
        int32_t result = 0;
        const std::string error = dropText([&] { result = action(); });
        return error.empty() ? std::to_string(result) : error;
    }

    std::string run(const bytes_t& file, vmMode_t mode) const
    {
        return outcomeOf([&] { return VM_Call(load(file, mode), 0); });
    }

    testEngine_t engine;
};
