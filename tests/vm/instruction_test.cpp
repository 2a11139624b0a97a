// What the instructions do, worked out by hand, on both engines.
#include "tests/vm/fixture.h"

using namespace std::string_literals;

// With this data the image is 0x40000 bytes long.
static const std::vector<int32_t> DATA = {0x04030201, -0x11223345, 30, 40, 50, 60};

// Runs the body in a 32-byte frame; what it leaves on the operand stack is the result. DATA
// occupies addresses 0 to 23, low byte first: 01 02 03 04 at 0, BB CC DD EE at 4, then 30 at 8, 40
// at 12, 50 at 16 and 60 at 20.
static bytes_t procedure(const char* body)
{
    return writeModule(assemble("frame:32 "s + body + " return:32"), wordsAsBytes(DATA));
}

// The left operand is pushed first. Signed division truncates, so -7 / 2 is -3, while /u sees
// 0xFFFFFFF9 and gives 0x7FFFFFFC. INT32_MIN / -1 must be handled apart because the x86 division
// instruction traps on it. Shift counts are taken modulo 32: 3 << 33 is 3 << 1 = 6.
TEST_F(Bytecode, InstructionsComputeTheirResults)
{
    // Reads may be unaligned: the word at 1 is 02 03 04 BB, or 0xBB040302. Stores round their
    // address down, so one to 6 lands on 4. Addresses wrap at 0x40000. A block copy stops at the
    // image's end instead: from -4 to 8 it moves one word, 77, and leaves the 40 at 12.
    const struct {
        const char* body;
        int32_t result;
    } cases[] = {
        {"nothing breakpoint push:7 any discard", 7},
        {"push:-7 push:2 /", -3},
        {"push:-7 push:2 %", -1},
        {"push:-7 push:2 /u", 0x7FFFFFFC},
        {"push:-7 push:10 %u", 9},
        {"push:7 push:-1 /u", 0},
        {"push:7 push:-1 /", -7},
        {"push:0x80000000 push:-1 /", INT32_MIN},
        {"push:0x80000000 push:-1 %", 0},
        {"push:0x10001 push:0x10001 * push:-2 *u", -0x40002},
        {"push:12 push:10 & push:3 | push:5 ^ ~", ~14},
        {"push:0x80000000 push:31 >>", -1},
        {"push:0x80000000 push:31 >>u", 1},
        {"push:3 push:33 <<", 6},
        {"push:0x180 extend8 push:0x18000 extend16 -", -128 + 32768},
        {"push:7.5 push:2.0 -f push:4.0 *f push:8.0 /f push:1.0 +f negatef push:-3.75 ^", 0},
        {"push:-2.9 toint push:-3 tofloat push:-3.0 ^ +", -2},
        {"push:3.0e9 toint", INT32_MIN},
        {"push:0x7FC00000 toint", INT32_MIN},

        {"push:0x40000 read8", 1},
        {"push:3 read16", 0xBB04},
        {"push:1 read", static_cast<int32_t>(0xBB040302)},
        {"push:6 push:9 write push:4 read", 9},
        {"push:3 push:0x1AABB write16 push:0x40001 push:0x1CC write8 push:0 read", static_cast<int32_t>(0xAABBCC01)},
        {"push:-4 push:0x11223344 write push:-1 read", 0x11},
        {"local:0 push:0x40000 -", -48 - 32},
        {"push:5 argument:13 local:12 read", 5},
        {"local:80 read", 0x04030201},
        {"push:16 push:8 copy:8 push:16 read push:20 read +", 70},
        {"push:16 push:8 copy:-4 push:16 read", 50},
        {"push:-4 push:77 write push:8 push:-4 copy:65536 push:8 read push:12 read +", 77 + 40},
        {"push:-4 push:8 copy:65536 push:-4 read push:0 read8 +", 30 + 1},

        {"push:9 argument:8 push:-1 invoke", 9},
        {"push:9 argument:8 push:-4 push:1 - invoke local:4 read +", 4009 + 4},
        {"push:1 push:20 argument:8 push:@double invoke + return:32 "
         "@double frame:8 local:16 read push:2 * return:8",
         41},
        {"push:@bare invoke return:32 frame:4096 @bare push:8 return:0", 8},
    };
    // Invoking a negative number n makes system call -1 - n: -4 - 1 = -5 is call 4, which echoCall
    // answers with 4000 + 9. The number itself stays readable at local:4. In @double the caller's
    // argument:8 is found at local:16, beyond the callee's own 8 bytes.
    for (const auto& [body, result] : cases) {
        for (const vmMode_t mode : BYTECODE_MODES)
            EXPECT_EQ(run(procedure(body), mode), std::to_string(result)) << body << ", mode " << mode;
    }
}

TEST_F(Bytecode, BranchesCompareNextWithTop)
{
    // Whether each of the 16 branches is taken.
    const struct {
        // The same bits feed integer and float branches. For -1.0 and -2.0 the two orders are
        // opposite: as signed integers the first is smaller, as floats it is larger.
        const char* operands;
        const char* interpreted;
        // Differs for a NaN only. Interpreted, the float branches see it as just unequal;
        // compiled, it counts as equal and less.
        const char* compiled = interpreted;
    } cases[] = {
        {"push:1.0 push:1.0", "1001010101100101"},
        {"push:1.0 push:2.0", "0111001100011100"},
        {"push:-1.0 push:2.0", "0111000011011100"},
        {"push:-1.0 push:-2.0", "0111001100010011"},
        {"push:0x7FC00000 push:1.0", "0100110011010000", "0100110011101100"},
    };
    for (const auto& [operands, interpreted, compiled] : cases) {
        for (const vmMode_t mode : BYTECODE_MODES) {
            std::string taken;
            for (int opcode = OP_IF_EQUAL; opcode <= OP_IF_AT_LEAST_FLOAT; opcode++) {
                // The assembler also takes an opcode by its number, which lets the loop go through
                // all 16. A branch not taken returns 0, a taken one 1.
                const auto body = operands + (' ' + std::to_string(opcode)) + ":@taken push:0 return:32 @taken push:1";
                taken += run(procedure(body.c_str()), mode);
            }
            EXPECT_EQ(taken, mode == VM_COMPILED ? compiled : interpreted) << operands << ", mode " << mode;
        }
    }
}

TEST_F(Bytecode, MergingNeighbouringInstructionsChangesNoResult)
{
    // Each row has a spot where joining instructions could go wrong. For the load across a store,
    // the data word 6 is loaded, replaced by 1 and loaded again: 6 - 1 = 5, where loading both
    // afterwards would give 0.
    const struct {
        const char* what;
        const char* code;
        int32_t result;
    } cases[] = {
        {"the top after a store", "3:8 8:1 8:2 8:16 8:9 37 32 38 4:8", 3},
        {"a target after a constant", "3:8 8:8 8:1 8:6 10 8:2 47 4:8", 9},
        {"a target inside a sum with a constant", "3:8 8:8 8:1 8:6 10 8:2 38 4:8", 9},
        {"a target from a table, after a pop", "3:8 8:0 29 10 8:1 7 8:7 4:8", 7},
        {"a = b + k", "3:16 9:12 8:5 32 9:8 9:12 29 8:2 38 32 9:8 29 8:10 44 9:12 29 38 4:16", 75},
        {"a load that waits across a store", "3:8 8:0 29 8:0 8:1 32 8:0 29 39 4:8", 5},
        {"a load that waits across a copy", "3:8 8:0 29 8:0 8:4 34:4 8:0 29 39 4:8", 6},
        {"a local's address across a new frame", "3:8 9:0 3:8 9:0 39 4:16", 8},
        {"a branch into a larger frame's procedure", "3:8 3:8 8:0 8:0 11:6 3:12 8:4 4:16", 4},
    };
    for (const auto& [what, code, result] : cases) {
        for (const vmMode_t mode : BYTECODE_MODES)
            EXPECT_EQ(run(writeModule(assemble(code), wordsAsBytes({6})), mode), std::to_string(result)) << what;
    }
}

TEST_F(Bytecode, TheEnginesDifferOnlyWhereTheyAreMeantTo)
{
    // The reported offset is the one after the opcode: frame:32 and push:7 take five bytes each,
    // so opcode 60 stands at 10 and is reported at 11. The overlapping copy from 8 to 12 moves 30
    // and 40 intact when interpreted; compiled, it goes forward and reads back the 30 it has just
    // stored at 12. Adding 0 to @inside makes the target a computed one, which the compiled code
    // refuses.
    const struct {
        const char *body, *interpreted, *compiled;
    } cases[] = {
        {"reserved push:7", "7", "VM_CompileX86: bad opcode 1 at offset 6"},
        {"push:7 60", "7", "VM_CompileX86: bad opcode 60 at offset 11"},
        {"push:16 push:2 copy:4 push:16 read8", "OP_BLOCK_COPY not dword aligned", "3"},
        {"push:12 push:8 copy:8 push:16 read", "40", "30"},
        {"push:1 push:2", "Interpreter error: opStack = 2", "opStack corrupted in compiled code"},
        {"", "Interpreter error: opStack = 0", "opStack corrupted in compiled code"},
        {"local:24 push:-1 write push:1 return:24", "1", "programStack corrupted in compiled code"},
        {"push:1 push:@inside push:0 + goto push:2 @inside negate", "-1", "Module test: bad jump target"},
    };
    for (const auto& [body, interpreted, compiled] : cases) {
        EXPECT_EQ(run(procedure(body), VM_INTERPRETED), interpreted) << body;
        EXPECT_EQ(run(procedure(body), VM_COMPILED), compiled) << body;
    }
}

// The size 0 becomes 1, so the address mask is 0 and every address means the same byte.
TEST_F(Bytecode, AModuleWithoutDataRunsInAnImageOfOneByte)
{
    for (const vmMode_t mode : BYTECODE_MODES) {
        EXPECT_EQ(run(writeModule(assemble("frame:8 push:7 return:8"), {}, 0), mode), "7");
        EXPECT_THAT(engine.run("vminfo"), testing::HasSubstr("data length :       1\n"));
    }
}
