// Module files: loaded as they are by both engines, then run with their loops metered.
#include "vm/module.h"
#include "core/error.h"
#include "core/hunk.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/metered_code.h"
#include "vm/shared_calls.h"

#include <algorithm>

// Parses and decodes each input as a module file, then loads it in the interpreter and in the
// compiler. The file as given is only loaded; what runs is a copy rebuilt from its decoded
// instructions with meters added, since the original could loop for ever. System calls from the
// running module come to serve, which works on the shared module pointer and limits the calls
// through callsLeft.
constexpr uint32_t MAX_IMAGE_SIZE = 1 << 20;

static int callsLeft;
static vm_t* running;

static vmWord_t serve(const vmWord_t* words)
{
    static const vmSyscallTable_t table = {{
        {1, [](std::string_view text) { return text.ends_with('x'); }},
        {2, [](std::span<int32_t> numbers) { std::ranges::reverse(numbers); }},
        {3, [](int32_t command) { return VM_Call(running, command); }},
        {4, VMSys_MemSet},
        {5, VMSys_MemCopy},
        {6, VMSys_StrCopy},
    }};
    // Starting from 50, fifty calls are served and the next one takes the count to -1 and raises
    // the error.
    if (--callsLeft < 0)
        Com_RaiseError(ERRLVL_DROP, "enough");
    return table.serve(words).value_or(callsLeft);
}

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    std::vector<bytes_t> seeds;
    for (const char* text : {
             "frame:24 push:4 argument:8 push:8 argument:12 push:5 argument:16 push:-7 invoke return:24",
             "frame:16 local:8 local:24 read push:3 / write push:8 push:0 copy:8 local:8 read16 extend8 return:16",
             "frame:8 @again push:1.5 push:0 read tofloat *f push:2.0 if<f:@again push:0 read goto any return:8",
             "frame:16 push:9 argument:8 push:9 invoke push:1 << return:16 frame:8 push:-4 invoke return:8",
         })
        seeds.push_back(writeModule(assemble(text), bytes_t{3, 0, 0, 0, 65, 66, 67, 0}));
    return seeds;
}

static void load(testEngine_t& engine, std::span<const uint8_t> file, bool shouldRun)
{
    engine.putFile("vm/fuzz.vkm", file);
    for (const vmMode_t mode : {VM_INTERPRETED, VM_COMPILED}) {
        // Set again for each mode, so that the compiled run gets as many calls as the interpreted
        // one.
        callsLeft = 50;
        dropText([&] {
            running = VM_Create("fuzz", serve, mode);
            if (shouldRun)
                VM_Call(running, 0, 1, 2);
        });
        Hunk_Clear();
    }
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    // What these two refuse is a fatal error.
    const auto file = VM_ParseFile(input);
    // Stays empty when the file does not parse, its image is over 1048576 bytes or decoding raises
    // a drop error; the input then ends here, before load could meet it as a fatal error.
    std::optional<std::vector<vmInstruction_t>> code;
    if (file && file->imageSize <= MAX_IMAGE_SIZE)
        dropText([&] { code = VM_DecodeInstructions({}, *file); });
    if (!code)
        return;

    load(engine, input, false);
    // The code is replaced but the data and the bss length are the file's own.
    load(engine, writeModule(meteredCode(*code), file->data, file->header.bssLength), true);
}

FUZZ_TARGET(module, setUp, run);
