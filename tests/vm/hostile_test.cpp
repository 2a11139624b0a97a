// Modules that try to get out. Their images lie between pages that fault when touched, which takes loading by hand.
#include "tests/support/metered_code.h"
#include "tests/vm/fixture.h"
#include "vm/module.h"

#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

using testing::HasSubstr;

// An access that misses the opened pages by less than GUARD, 1 MiB on either side, faults instead
// of reaching unrelated memory.
constexpr size_t PAGE = 4096, GUARD = 1 << 20;

// Never freed.
static std::span<uint8_t> guardedPages(size_t size)
{
#ifdef _WIN32
    // Everything is reserved without access, then the middle is opened. Protection covers whole
    // pages, so size should be a multiple of the page size, or accessible bytes would remain
    // before the upper guard.
    auto* const block = static_cast<uint8_t*>(VirtualAlloc(nullptr, size + 2 * GUARD, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(block + GUARD, size, MEM_COMMIT, PAGE_READWRITE);
#else
    auto* const block =
        static_cast<uint8_t*>(mmap(nullptr, size + 2 * GUARD, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(block + GUARD, size, PROT_READ | PROT_WRITE);
#endif
    return {block + GUARD, size};
}

static int callsLeft;

// Ends programs that would go on making system calls. Starting from 50, the calls return 49 down
// to 0 and the 51st raises the drop error.
static vmWord_t countCall(const vmWord_t*)
{
    if (--callsLeft < 0)
        Com_RaiseError(ERRLVL_DROP, "enough");
    return callsLeft;
}

class HostileBytecode : public Bytecode {
protected:
    // Runs the code twice: with the image against the lower guard, and with its spare word against the upper.
    std::string runGuarded(const moduleCode_t& code, vmMode_t mode, int32_t imageSize = VM_PROGRAM_STACK_SIZE)
    {
        const bytes_t bytes = writeModule(code, {}, imageSize);
        const vmFile_t file = *VM_ParseFile(bytes);
        std::string outcome;
        // The first offset puts address 0 directly above the lower guard. The second ends the
        // image four bytes below the upper guard, because a word read at the image's last byte
        // takes three bytes from beyond it.
        for (const size_t offset : {size_t{0}, pages.size() - imageSize - 4}) {
            std::memset(pages.data(), 0, pages.size());
            Hunk_Clear();
            // The mask is the image size less one, which needs a power of two. With a 64-byte
            // image stackBottom is negative, so the stack's range extends below address 0 and its
            // accesses have to wrap.
            vm_t vm = {.programStack = imageSize,
                       .handler = countCall,
                       .name = "test",
                       .compiled = mode == VM_COMPILED,
                       .codeLength = file.header.codeLength,
                       .instructionPointers = Hunk_Array<uintptr_t>(code.size(), HUNK_HIGH),
                       .image = {&pages[offset], file.imageSize - 1},
                       .stackBottom = imageSize - VM_PROGRAM_STACK_SIZE};
            callsLeft = 50;
            outcome = outcomeOf([&] {
                vm.compiled ? VM_CompileX86(vm, file) : VM_PrepareInterpreter(vm, file);
                return VM_Call(&vm, 0);
            });
            // Holds after an error too: an abandoned call must give back its program stack.
            EXPECT_EQ(vm.programStack, imageSize);
            VM_Destroy(&vm);

            // With the image itself wiped, a byte that isn't zero was stored outside it. This
            // covers the spare word, which may be read but not changed.
            std::memset(&pages[offset], 0, static_cast<size_t>(imageSize));
            EXPECT_EQ(std::memcmp(pages.data(), zeros.data(), pages.size()), 0) << "a store beside the image";
        }
        // The outcome of the second placement; the first is checked just for its stack and stray
        // stores.
        return outcome;
    }

    // Must be declared before zeros, whose size is taken from it. The extra page leaves room
    // beside the image in both placements, where stray stores show up without faulting.
    const std::span<uint8_t> pages = guardedPages(VM_PROGRAM_STACK_SIZE + PAGE);
    const bytes_t zeros = bytes_t(pages.size());
};

TEST_F(HostileBytecode, EndsInAClearErrorAfterWhichAGoodModuleRuns)
{
    // In the first two cases 0 and 1 aren't equal, so the branch wouldn't be taken; the error
    // shows that targets are checked regardless. Three instructions have indices 0 to 2, so 3 and
    // -1 are the nearest bad targets on each side.
    constexpr const char *TARGET = "bad jump target", *STACK = "program stack out of range", *DEPTH = "too deeply";
    constexpr const char *OPERANDS = "operand stack out of range", *ZERO = "division by zero";
    // In the wrapping cases, the first local without a frame lies 48 bytes below the image's end.
    // So argument:255 goes to 255 - 48 = 207, rounded down to the word at 204, where the 7 is read
    // back.
    const struct {
        // An expected text of one character is a result, a longer one is part of an error. One
        // text serves both engines unless a second is given.
        const char *code, *interpreted, *compiled = interpreted;
    } cases[] = {
        {"push:0 push:1 if==:3", TARGET},
        {"push:0 push:1 if==:-1", TARGET},
        {"push:2 goto", TARGET},
        {"push:-1 goto", TARGET},
        {"push:2 invoke", TARGET},
        {"local:0 invoke", TARGET},
        {"push:1", TARGET},
        {"push:-1 invoke", TARGET},

        // Return positions: inside an operand, past the end, and with no call to return from.
        {"frame:8 push:@f invoke return:8 @f local:0 push:6 write push:4 return:0", TARGET, "4"},
        {"frame:8 push:@f invoke return:8 @f local:0 push:-2 write push:4 return:0", TARGET, "4"},
        {"local:0 push:11 write return:0", TARGET, "opStack corrupted"},

        {"frame:0x20000", STACK},
        {"frame:-4", STACK},
        {"frame:0x80000000", STACK},
        {"frame:8 push:0 return:12", STACK},
        {"push:0 return:-0x20000", STACK},
        {"@f frame:8 push:@f invoke", STACK},
        {"@f push:@f invoke", DEPTH},
        {"@f push:@f push:0 + invoke", DEPTH},

        // Ways to a large frame's locals without its room below the image's end.
        {"push:0 push:0 if==:@in frame:9000 @in local:8000 push:1 write push:1 return:0", "1", STACK},
        {"push:@in goto frame:9000 @in local:8000 push:1 write push:1 return:0", "1", STACK},
        {"push:@in push:0 + invoke frame:9000 @in local:8000 push:1 write", TARGET, STACK},
        {"frame:9000 push:@f invoke local:8000 push:1 write return:0 @f push:1 return:9000", "1", STACK},

        {"@more push:1 push:@more goto", "opStack = 252", OPERANDS},
        {"@more discard push:@more goto", "opStack = -1", OPERANDS},
        {"@more + + + argument:8 push:@more goto", "opStack = -1", OPERANDS},
        {"push:1 push:0 /", ZERO},
        {"push:1 push:0 read %u", ZERO},

        // These stay inside by wrapping.
        {"push:7 argument:255 push:0x1FFFF read push:-1 read16 + push:204 read + return:0", "7"},
        {"frame:2 local:46 push:0x01020304 write local:49 read return:2", "1"},
        {"push:-4 push:0 copy:0x7FFFFFFC push:5 return:0", "5"},
    };
    for (const auto& [code, interpreted, compiled] : cases) {
        for (const vmMode_t mode : BYTECODE_MODES) {
            const std::string expected = mode == VM_COMPILED ? compiled : interpreted;
            // Results are compared whole, since a "1" would also be found inside "opStack = -1".
            EXPECT_THAT(runGuarded(assemble(code), mode),
                        expected.size() == 1 ? testing::Matcher<std::string>(expected) : HasSubstr(expected))
                << code << ", mode " << mode;
            EXPECT_EQ(run(writeModule(assemble("frame:8 push:7 return:8")), mode), "7");
        }
    }
}

// The outcomes are ignored, as random code may end in any way. What counts are the checks in
// runGuarded and that no access hits a guard.
TEST_F(HostileBytecode, RandomCodeStaysInItsImage)
{
    std::mt19937 random;
    for (int program = 0; program < 300; program++) {
        moduleCode_t code(4 + random() % 40);
        for (auto& [opcode, operand] : code) {
            const uint32_t small = random() % 64;
            // Small numbers, word offsets up to 252, values just below zero and just below
            // 0x20000, larger steps up to 32256, and the full range.
            const uint32_t operands[] = {small, 4 * small, -small, 0x20000 - small, 512 * small, uint32_t(random())};
            // Half of the instructions are one of two neighbouring opcodes starting at
            // OP_PUSH_NUMBER, which gives the others something to work on. The rest start at 2, as
            // the compiler refuses opcode 1.
            opcode =
                static_cast<vmOpcode_t>(random() % 2 ? OP_PUSH_NUMBER + random() % 2 : 2 + random() % (OP_COUNT - 2));
            operand = static_cast<int32_t>(operands[random() % std::size(operands)]);
        }
        // One program in four gets the 64-byte image, where nearly every address has to wrap.
        for (const vmMode_t mode : BYTECODE_MODES)
            runGuarded(meteredCode(code), mode, program % 4 ? VM_PROGRAM_STACK_SIZE : 64);
    }
}
