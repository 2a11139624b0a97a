// The compiler against the interpreter, on generated programs that keep values on the operand stack across stores,
// branches, jump tables and calls. They avoid NaN and overlapping copies, where the engines are meant to differ.
#include "core/numeric.h"
#include "tests/vm/fixture.h"

#include <random>

// A power of two, so addresses wrap by masking: 0x41100 and 0x1100 name the same byte.
constexpr int32_t IMAGE_SIZE = 0x40000;
// FLOATS holds 64 words that generated stores leave alone, and SCRATCH another 64 that they may
// change. The 0x1000 bytes below have room for 256 jump tables of four words.
constexpr int32_t FLOATS = 0x1000, SCRATCH = 0x1100, SCRATCH_SIZE = 0x100; // jump tables lie below
constexpr int PROCEDURES = 3;

// Offsets in every frame.
constexpr int32_t FIRST_COUNTER = 20, FIRST_VARIABLE = 40, FRAME_SIZE = 72;

namespace {

// Builds a random program from a seed, so a failing seed reproduces it. The methods keep a stack
// discipline: integer and floating leave one value more, statement leaves the stack as it was, and
// combine turns two values into one. The depth passed down shrinks and so bounds the recursion.
class generator_t {
public:
    explicit generator_t(uint32_t seed) : random(seed), data((SCRATCH + SCRATCH_SIZE) / 4, -1)
    {
        for (int32_t address = FLOATS; address < SCRATCH + SCRATCH_SIZE; address += 4)
            data[address / 4] = address < SCRATCH ? std::bit_cast<int32_t>(1.5f + below(999)) : anyWord();

        // The last first, so that each calls only those that exist.
        emit(OP_PUSH_NUMBER);
        emit(OP_GO_TO);
        while (procedures.size() < PROCEDURES) {
            const int32_t start = here();
            emit(OP_OPEN_FRAME, FRAME_SIZE);
            // The call leaves the first value. Each round then adds one and folds it in with XOR,
            // so exactly one is left for the return.
            call(3);
            for (int term = 0; term < 8; term++) {
                statement(2);
                integer(4);
                emit(OP_XOR);
            }
            emit(OP_RETURN, FRAME_SIZE);
            // Added after its body is complete, so a procedure can't call itself and every chain
            // of calls ends.
            procedures.push_back(start);
        }
        // Fills in the target of the jump that opens the program, which wasn't known when it was
        // emitted.
        code[0].operand = procedures.back();
    }

    bytes_t file() const { return writeModule(code, wordsAsBytes(data)); }

private:
    int32_t below(int32_t limit) { return static_cast<int32_t>(random() % static_cast<uint32_t>(limit)); }
    int32_t anyWord() { return static_cast<int32_t>(random()); }
    int32_t here() const { return static_cast<int32_t>(code.size()); }
    vmOpcode_t oneOf(int first, int last) { return static_cast<vmOpcode_t>(first + below(last - first + 1)); }

    int32_t emit(vmOpcode_t opcode, int32_t operand = 0)
    {
        code.push_back({opcode, operand});
        return here() - 1;
    }

    void withConstant(vmOpcode_t opcode, int32_t value)
    {
        emit(OP_PUSH_NUMBER, value);
        emit(opcode);
    }

    void constant()
    {
        const int32_t choices[] = {0, 1, -1, INT32_MIN, below(300) - 150, anyWord()};
        emit(OP_PUSH_NUMBER, choices[below(6)]);
    }

    // Stores are confined to SCRATCH and the frame's variables, which protects the jump tables,
    // the floats and the loop counters. Some addresses lie a whole image too low or too high, to
    // test wrapping.
    void writableAddress(int depth)
    {
        const int32_t wrap = IMAGE_SIZE * (below(3) - 1);
        switch (below(4)) {
        case 0: emit(OP_PUSH_NUMBER, wrap + SCRATCH + below(SCRATCH_SIZE)); break;
        case 1: emit(OP_PUSH_LOCAL, FIRST_VARIABLE + below(FRAME_SIZE - FIRST_VARIABLE)); break;
        case 2:
            emit(OP_PUSH_LOCAL, wrap);
            withConstant(OP_PLUS, FIRST_VARIABLE + below(8));
            break;
        default:
            integer(depth - 1);
            // Keeps the bits above the image size and the low eight. For example, 0x12345678
            // becomes 0x12340078, and adding SCRATCH gives 0x12341178, which wraps to 0x1178.
            withConstant(OP_AND, -IMAGE_SIZE | (SCRATCH_SIZE - 1));
            withConstant(OP_PLUS, SCRATCH);
        }
    }

    // Unlike a store, a read may use an arbitrary address. The local offsets run from -8 to 207,
    // past this 72-byte frame into those of its callers.
    void load(int depth)
    {
        switch (below(4)) {
        case 0: integer(depth - 1); break;
        case 1: emit(OP_PUSH_LOCAL, below(3 * FRAME_SIZE) - 8); break;
        default: writableAddress(depth);
        }
        emit(below(2) ? OP_READ_32 : oneOf(OP_READ_8, OP_READ_16));
    }

    void floatLeaf(int depth)
    {
        switch (below(3)) {
        case 0: emit(OP_PUSH_NUMBER, data[FLOATS / 4 + below(64)]); break;
        case 1: withConstant(OP_READ_32, FLOATS + 4 * below(64)); break;
        default:
            integer(depth - 1);
            // After the sign extension, the OR makes the number odd, so the float is never 0 and
            // stays within ±32767.
            emit(OP_EXTEND_16);
            withConstant(OP_OR, 1);
            emit(OP_INT_TO_FLOAT);
        }
    }

    // No leaf is 0 or large enough for an overflow, and only the innermost operation divides.
    void floating(int depth)
    {
        // Eight factors below 2^15 give a product below 2^120, which still fits a float.
        const int leaves = below(4) ? 1 + below(3) : 8;
        for (int leaf = 0; leaf < leaves; leaf++)
            floatLeaf(leaves == 8 ? 0 : depth);
        for (int left = leaves; left > 1; left--) {
            const vmOpcode_t opcode = oneOf(OP_PLUS_FLOAT, OP_TIMES_FLOAT);
            // The first operation takes two plain leaves, so its divisor can't be 0. A later one
            // might divide by a difference that came out as 0.
            emit(opcode == OP_DIVIDE_FLOAT && left != leaves ? OP_MINUS_FLOAT : opcode);
        }
        if (below(4) == 0)
            emit(OP_NEGATE_FLOAT);
    }

    void combine()
    {
        vmOpcode_t opcode = oneOf(OP_PLUS, OP_SHIFT_RIGHT_UNSIGNED);
        // The divisor is on top of the stack. Unless the last instruction pushed a nonzero
        // constant, OR 1 makes it nonzero.
        if (opcode >= OP_DIVIDE && opcode <= OP_REMAINDER_UNSIGNED &&
            (code.back().opcode != OP_PUSH_NUMBER || code.back().operand == 0))
            withConstant(OP_OR, 1);
        // OP_NOT lies within the range drawn from but takes one operand, and would leave a value
        // too many.
        emit(opcode == OP_NOT ? OP_XOR : opcode);
    }

    // Returns the branch, whose target is still to be set.
    int32_t condition(int depth)
    {
        const vmOpcode_t opcode = oneOf(OP_IF_EQUAL, OP_IF_AT_LEAST_FLOAT);
        for (int operand = 0; operand < 2; operand++)
            opcode >= OP_IF_EQUAL_FLOAT ? floating(depth - 1) : integer(depth - 1);
        return emit(opcode);
    }

    void choice(int depth)
    {
        const int32_t branch = condition(depth);
        integer(depth - 1);
        withConstant(OP_GO_TO, 0);
        code[branch].operand = here();
        // The jump is a pushed target followed by OP_GO_TO, so its number sits two instructions
        // back. With the push at 12 and the jump at 13, the second arm starts at 14 and 14 - 2
        // finds the push.
        const int32_t jump = here() - 2;
        integer(depth - 1);
        code[jump].operand = here();
        // Keeps combine from taking a constant that ends the second arm for the value of both
        // arms, as the first arm might yield 0 as a divisor.
        emit(OP_NOTHING);
    }

    void call(int depth)
    {
        for (int32_t offset = 8; offset < FIRST_COUNTER; offset += 4) {
            integer(depth - 2);
            emit(OP_SET_ARGUMENT, offset);
        }
        const bool isSystemCall = procedures.empty() || below(2);
        // Targets -1 to -5 are system calls; the others are the start of a finished procedure.
        emit(OP_PUSH_NUMBER, isSystemCall ? -1 - below(5) : procedures[below(std::ssize(procedures))]);
        if (below(2))
            withConstant(OP_XOR, 0);
        emit(OP_INVOKE);
    }

    // Each case falls through to the next, and works on the value beneath the index.
    void jumpTable(int depth)
    {
        // Reserves the four words before the nested expressions are generated, since these may
        // claim tables of their own.
        const int32_t table = std::exchange(tablesEnd, tablesEnd + 4);
        integer(depth - 1);
        integer(depth - 1);
        // Leaves a byte offset of 0, 4, 8 or 12. With the table at word 8, an index of 43 gives 8,
        // and address 32 + 8 = 40 holds the third entry.
        withConstant(OP_AND, 12);
        withConstant(OP_PLUS, 4 * table);
        emit(OP_READ_32);
        emit(OP_GO_TO);
        for (int entry = 0; entry < 4; entry++) {
            data.at(table + entry) = here();
            integer(depth - 2);
            combine();
        }
    }

    void loop(int depth)
    {
        // Nested loops have a smaller depth and so another counter. The greatest depth, 4, gives
        // offset 36, just below the variables.
        const int32_t counter = FIRST_COUNTER + 4 * depth;
        emit(OP_PUSH_LOCAL, counter);
        withConstant(OP_WRITE_32, 1 + below(3));
        integer(depth - 1);
        const int32_t start = here();
        integer(depth - 1);
        combine();
        // One copy of the address is used up by the read, the other waits beneath for the write.
        for (int twice = 0; twice < 2; twice++)
            emit(OP_PUSH_LOCAL, counter);
        emit(OP_READ_32);
        withConstant(OP_MINUS, 1);
        emit(OP_WRITE_32);
        emit(OP_PUSH_LOCAL, counter);
        emit(OP_READ_32);
        emit(OP_PUSH_NUMBER, 0);
        // The test follows the body, so a counter of 3 goes to 2, 1 and 0 and gives three passes.
        // The value being worked on stays on the stack across the backward branch.
        emit(OP_IF_GREATER, start);
    }

    void statement(int depth)
    {
        switch (below(6)) {
        case 0:
            emit(OP_PUSH_NUMBER, SCRATCH + 4 * below(32));
            emit(OP_PUSH_LOCAL, 4 * below(16));
            emit(OP_BLOCK_COPY, 4 * below(8));
            break;
        case 1:
            integer(depth);
            emit(OP_DISCARD);
            break;
        default:
            writableAddress(depth);
            integer(depth);
            emit(oneOf(OP_WRITE_8, OP_WRITE_32));
        }
    }

    // Many values at once, to run out of registers and, now and then, far from the operand stack's pointer.
    void chain(int depth)
    {
        const int terms = below(8) ? 2 + below(6) : 40;
        for (int term = 0; term < terms; term++) {
            // Longer chains use shallow terms, or 40 of them would make the program explode in
            // size.
            integer(terms > 3 ? below(2) : depth - 1);
            if (below(4) == 0)
                statement(terms > 3 ? 0 : depth - 1);
        }
        for (int term = 1; term < terms; term++)
            combine();
    }

    void integer(int depth)
    {
        // At depth 0 or below just the three leaf cases remain, which ends the recursion. Choices,
        // tables, loops and chains need at least 2.
        switch (below(depth <= 0 ? 3 : depth == 1 ? 8 : 14)) {
        case 0: return constant();
        case 1: emit(OP_PUSH_LOCAL, below(100)); return;
        case 2:
            emit(OP_PUSH_LOCAL, FIRST_VARIABLE + 4 * below(12));
            emit(OP_READ_32);
            return;
        case 3:
        case 4: return load(depth);
        case 5:
            integer(depth - 1);
            emit(below(4) ? oneOf(OP_EXTEND_8, OP_NEGATE) : OP_NOT);
            return;
        case 6:
            floating(depth - 1);
            emit(below(2) ? OP_FLOAT_TO_INT : OP_NOTHING);
            return;
        case 7: return call(depth);
        case 8: return choice(depth);
        case 9: return jumpTable(depth);
        case 10: return loop(depth);
        default: return chain(depth);
        }
    }

    std::mt19937 random;
    moduleCode_t code;
    std::vector<int32_t> data, procedures;
    int32_t tablesEnd = 0; // in words
};

} // namespace

static std::vector<vmWord_t> calls;

// Also changes the image, as real system calls do.
static vmWord_t recordCall(const vmWord_t* words)
{
    calls.insert(calls.end(), words, words + VM_SYSCALL_WORDS);
    // A value of this word that compiled code kept in a register across the call would now be out
    // of date.
    vmPointer_t<uint32_t>{SCRATCH}.record() += 3;
    // The result depends on the calls made so far, so a missing or extra call also changes what
    // the program computes next.
    return Math_WrapAdd(static_cast<int32_t>(words[1]), static_cast<int32_t>(calls.size()));
}

TEST_F(Bytecode, GeneratedProgramsRunAlikeOnBothEngines)
{
    size_t callsSeen = 0;
    for (uint32_t seed = 0; seed < 100; seed++) {
        const bytes_t file = generator_t(seed).file();
        const auto observe = [&](vmMode_t mode) {
            vm_t* const vm = load(file, mode, recordCall);
            // The second call runs on the image the first left behind, and the braces fix their
            // order.
            const std::array results = {VM_Call(vm, 1, 2, 3), VM_Call(vm, -5, seed, INT32_MIN)};
            const auto* const image = static_cast<const uint8_t*>(VM_ArgToHostPtr(IMAGE_SIZE));
            // Empties the record for the next engine; leftover words would alter the results of
            // recordCall.
            return std::tuple(results, std::exchange(calls, {}), bytes_t(image, image + IMAGE_SIZE));
        };
        const auto [results, made, image] = observe(VM_INTERPRETED);
        const auto [compiledResults, compiledMade, compiledImage] = observe(VM_COMPILED);
        ASSERT_EQ(compiledResults, results) << "seed " << seed;
        // Compared as a plain truth, so that a failure names the seed instead of printing the long
        // contents.
        ASSERT_TRUE(compiledMade == made) << "seed " << seed;
        ASSERT_TRUE(compiledImage == image) << "seed " << seed;
        callsSeen += made.size() / VM_SYSCALL_WORDS;
    }
    // Guards against programs that agree merely because they do little: it asks for more than ten
    // system calls a seed on average.
    EXPECT_GT(callsSeen, 1000u);
}
