// Both machines have an operand stack, but bytecode can neither copy a value nor make one from a comparison, and wants
// a store's address first. So WebAssembly's stack is kept here as expressions, which are written out where they are
// used, or into a temporary when a statement is about to change what they read.
#include "tools/module/translator.h"

#include "tools/module/procedure_writer.h"
#include "tools/module/wasm_file.h"

#include <algorithm>
#include <sstream>

constexpr int32_t SQUARE_ROOT_CALL = 106; // the same for all three hosts
// Also the number of an undefined label, so gaps in the pointer table lead to the same place as
// UNREACHABLE.
constexpr int32_t NO_INSTRUCTION = INT32_MAX;
constexpr int32_t SIGN_BIT = INT32_MIN;

namespace {

// clang-format off
enum wasmOpcode_t {
    UNREACHABLE = 0x00, NOP, BLOCK, LOOP, END = 0x0B, BR, BR_IF, BR_TABLE, RETURN, CALL, CALL_INDIRECT,
    DROP = 0x1A, SELECT, LOCAL_GET = 0x20, LOCAL_SET, LOCAL_TEE, GLOBAL_GET, GLOBAL_SET,
    I32_CONST = 0x41, I64_CONST, F32_CONST, I32_EQZ = 0x45, I64_EQZ = 0x50, I64_EQ, I64_NE,
    I32_SUB = 0x6B, I32_ROTL = 0x77, I32_ROTR, I64_ADD = 0x7C, I64_SUB, I64_MUL,
    I64_AND = 0x83, I64_OR, I64_XOR, I64_SHL, I64_SHR_S, I64_SHR_U, I64_ROTL,
    F32_ABS = 0x8B, F32_SQRT = 0x91, F32_MIN = 0x96, F32_MAX, F32_COPYSIGN,
    I32_WRAP = 0xA7, I64_EXTEND_S = 0xAC, I64_EXTEND_U,
    F32_CONVERT_U = 0xB3, I32_REINTERPRET = 0xBC, F32_REINTERPRET = 0xBE,
    // An opcode after the prefix byte is put above the one-byte ones: FC 01 becomes 0xFC01.
    PREFIX = 0xFC, I32_TRUNC_S = PREFIX << 8, I32_TRUNC_U,
};

// How a load reads: the bytes taken from memory, whether the result is a 64-bit number, and
// whether the sign is extended.
struct access_t {
    int bytes;
    bool isWide, isSigned;
};

// An opcode that is in none of these tables and has no case of its own in translateInstruction
// ends in the error there.
const std::map<int, access_t> LOADS = {
    {0x28, {4}}, {0x29, {8, true}}, {0x2A, {4}}, {0x2C, {1, false, true}}, {0x2D, {1}}, {0x2E, {2, false, true}},
    {0x2F, {2}}, {0x30, {1, true, true}}, {0x31, {1, true}}, {0x32, {2, true, true}}, {0x33, {2, true}},
    {0x34, {4, true, true}}, {0x35, {4, true}},
};
const std::map<int, int> STORED_BYTES = {
    {0x36, 4}, {0x37, 8}, {0x38, 4}, {0x3A, 1}, {0x3B, 2}, {0x3C, 1}, {0x3D, 2}, {0x3E, 4},
};
const std::map<int, vmOpcode_t> COMPARISONS = {
    {0x46, OP_IF_EQUAL}, {0x47, OP_IF_UNEQUAL}, {0x48, OP_IF_LESS}, {0x49, OP_IF_LESS_UNSIGNED},
    {0x4A, OP_IF_GREATER}, {0x4B, OP_IF_GREATER_UNSIGNED}, {0x4C, OP_IF_AT_MOST}, {0x4D, OP_IF_AT_MOST_UNSIGNED},
    {0x4E, OP_IF_AT_LEAST}, {0x4F, OP_IF_AT_LEAST_UNSIGNED},
    {0x5B, OP_IF_EQUAL_FLOAT}, {0x5C, OP_IF_UNEQUAL_FLOAT}, {0x5D, OP_IF_LESS_FLOAT}, {0x5E, OP_IF_GREATER_FLOAT},
    {0x5F, OP_IF_AT_MOST_FLOAT}, {0x60, OP_IF_AT_LEAST_FLOAT},
};
const std::map<int, vmOpcode_t> BINARY = {
    {0x6A, OP_PLUS}, {0x6B, OP_MINUS}, {0x6C, OP_TIMES}, {0x6D, OP_DIVIDE}, {0x6E, OP_DIVIDE_UNSIGNED},
    {0x6F, OP_REMAINDER}, {0x70, OP_REMAINDER_UNSIGNED}, {0x71, OP_AND}, {0x72, OP_OR}, {0x73, OP_XOR},
    {0x74, OP_SHIFT_LEFT}, {0x75, OP_SHIFT_RIGHT}, {0x76, OP_SHIFT_RIGHT_UNSIGNED},
    {0x92, OP_PLUS_FLOAT}, {0x93, OP_MINUS_FLOAT}, {0x94, OP_TIMES_FLOAT}, {0x95, OP_DIVIDE_FLOAT},
};
const std::map<int, vmOpcode_t> UNARY = {
    {0x8C, OP_NEGATE_FLOAT}, {0xB2, OP_INT_TO_FLOAT}, {0xC0, OP_EXTEND_8}, {0xC1, OP_EXTEND_16},
    {I32_TRUNC_S, OP_FLOAT_TO_INT},
};
// clang-format on

// One word, two for a 64-bit number, or a comparison and its two operands.
struct value_t {
    std::vector<expression_t> words;
    // If set, the words are two operands, and the value is 1 when this branch would be taken and 0
    // when not; negated swaps the two.
    std::optional<vmOpcode_t> branch;
    bool negated = false;
};

// A block or loop that is still open. Branches go to the label, which is the start of a loop but
// the end of a block. Pending values below stackHeight belong to the code outside.
struct block_t {
    label_t label;
    bool isLoop, hasResult;
    size_t stackHeight;
};

// What the functions share. The entry labels and the pointer table must be there before the first
// function is translated, since calls can go forward or through a pointer.
struct program_t {
    const wasmFile_t file;
    procedureWriter_t writer;
    std::vector<label_t> entries; // by function
    int32_t pointerTable;
};

// Translates one function in a single pass over its body. Instructions pop expressions, build
// larger ones and push them back; code is written for statements such as stores, jumps and calls,
// and for values that have to be kept in a temporary. An object serves one function, as its
// reader, locals and stacks are not reset.
class functionTranslator_t {
public:
    functionTranslator_t(program_t& whole, const wasmFunction_t& function)
        : program(whole), out(whole.writer), signature(whole.file.signatures.at(function.signature)), in(function.body)
    {
    }

    void translate()
    {
        out.beginProcedure();
        declareLocals();
        // The last byte is the function's own END, which has no open block; the return below takes
        // its place.
        while (in.remaining() > 1) {
            // Pending values may be reads of temporaries, so these are given up only when nothing
            // is pending.
            if (stack.empty())
                out.releaseTemporaries();
            const int opcode = in.byte();
            translateInstruction(opcode == PREFIX ? opcode << 8 | static_cast<int>(in.number()) : opcode);
        }
        leave();
        out.endProcedure();
    }

private:
    static int wordsOf(wasmType_t type)
    {
        if (type == WASM_F64)
            throw std::runtime_error("it uses double");
        return type == WASM_I64 ? 2 : 1;
    }

    void declareLocals()
    {
        // A 64-bit parameter takes two words, low first, just as call passes them: for an int, a
        // 64-bit number and an int, the offsets are 0, 4 and 8, then 12.
        int32_t offset = 0;
        for (const wasmType_t type : signature.parameters) {
            locals.emplace_back();
            for (int word = 0; word < wordsOf(type); word++, offset += 4)
                locals.back().push_back({OP_PUSH_LOCAL, offset, BASE_PARAMETERS});
        }
        // They are not cleared: clang counts on their starting at 0 only for what the source left uninitialised.
        for (uint32_t groups = in.number(); groups > 0; groups--) {
            const uint32_t count = in.number();
            const int words = wordsOf(static_cast<wasmType_t>(in.byte()));
            for (uint32_t local = 0; local < count; local++)
                std::generate_n(std::back_inserter(locals.emplace_back()), words, [&] { return out.newVariable(); });
        }
        if (signature.results == std::vector{WASM_I64})
            throw std::runtime_error("it returns a 64-bit number");
    }

    // The stack of pending values.

    void push(const expression_t& word) { stack.push_back({{word}}); }
    void push(const wideExpression_t& wide) { stack.push_back({{wide.low, wide.high}}); }

    // Only code that cannot be reached finds the stack empty.
    value_t popAsItIs()
    {
        // Two words go with the branch, because popCondition reads both when a branch is set.
        if (stack.empty())
            return {{0, 0}, OP_IF_EQUAL};
        value_t value = std::move(stack.back());
        stack.pop_back();
        return value;
    }

    condition_t popCondition()
    {
        const auto [words, branch, negated] = popAsItIs();
        // A plain word holds as a condition when it is not 0.
        return branch ? condition_t{*branch, words[0], words[1], negated} : condition_t{OP_IF_UNEQUAL, words[0], 0};
    }

    std::vector<expression_t> popWords()
    {
        // Here a pending comparison is turned into 1 or 0, which takes a jump. Branches use
        // popCondition instead and need no number.
        return stack.empty() || stack.back().branch ? choose(popCondition(), {1}, {0}) : popAsItIs().words;
    }

    expression_t pop() { return popWords()[0]; }

    wideExpression_t popWide()
    {
        const auto words = popWords();
        return {shortened(words.front()), shortened(words.back())};
    }

    expression_t saved(const expression_t& word)
    {
        // The word is computed at this point in the code; what is returned merely reads the
        // temporary.
        const place_t temporary = out.newTemporary();
        out.assign(temporary, word);
        return valueAt(temporary);
    }

    // For a word that is used more than once.
    expression_t shortened(const expression_t& word)
    {
        // Two instructions are enough to push a variable's address and read it, so a temporary
        // would be no shorter. A memory read is saved even then, as a write between two uses could
        // change it.
        return word.code.size() <= 2 && !word.readsMemory ? word : saved(word);
    }

    template <typename Predicate>
    void savePending(Predicate isAffected)
    {
        // The operands of a comparison are saved one by one, so it remains a comparison.
        for (value_t& value : stack) {
            for (expression_t& word : value.words)
                word = isAffected(word) ? saved(word) : word;
        }
    }

    void beforeMemoryChanges()
    {
        // Call this after popping the statement's own operands and before writing the statement:
        // they are used at once, while what is still pending has to keep the old contents.
        savePending([](const expression_t& word) { return word.readsMemory; });
    }

    std::vector<expression_t> choose(const condition_t& condition, std::vector<expression_t> chosen,
                                     const std::vector<expression_t>& otherwise)
    {
        // Neither side changes anything, so the first can be stored before the condition is
        // tested. For a < b with 1 and 0, the temporary gets 1; if a < b the jump passes over the
        // second assignment, otherwise 0 replaces the 1.
        std::vector<place_t> places;
        for (expression_t& word : chosen) {
            places.push_back(out.newTemporary());
            out.assign(places.back(), word);
            word = valueAt(places.back());
        }
        const label_t done = out.newLabel();
        out.jumpIf(condition, done);
        for (size_t word = 0; word < places.size(); word++)
            out.assign(places[word], otherwise.at(word));
        out.define(done);
        return chosen;
    }

    // Variables and memory.

    void getLocal(uint32_t local)
    {
        // This pushes a read that happens later. setLocal looks for such reads and saves them
        // before it changes the variable.
        std::ranges::transform(locals.at(local), std::back_inserter(stack.emplace_back().words), valueAt);
    }

    void setLocal(uint32_t local)
    {
        const std::vector<place_t>& places = locals.at(local);
        std::vector<expression_t> words = popWords();
        // In y = x++, the old x may still be pending when x is set, so words that read these
        // places are moved to temporaries first.
        savePending(
            [&](const expression_t& word) { return std::ranges::find_first_of(word.code, places) != word.code.end(); });
        if (places.size() == 2) {
            // The high word of a sum such as x += y reads the old low word of x for its carry, so
            // it is computed before the low word is overwritten. A constant reads nothing and can
            // wait.
            const expression_t high = words.back().constant() ? words.back() : saved(words.back());
            out.assign(places[0], words[0]);
            out.assign(places[1], high);
        } else {
            out.assign(places[0], words[0]);
        }
    }

    // A function with objects in memory begins by lowering a global stack pointer. They go into its frame instead,
    // where an overflow is caught and an error leaves nothing behind. The optimiser counts on 16-byte alignment.
    void reserveObjects()
    {
        // A global's index, an i32.const with the size and an i32.sub are taken together here, and
        // the address of the reserved space is pushed as their result.
        in.number();
        const bool sizeFollows = in.byte() == I32_CONST;
        const auto size = static_cast<int32_t>(in.signedNumber());
        if (!sizeFollows || in.byte() != I32_SUB)
            throw std::runtime_error("it has an array of variable length or an over-aligned object");
        // Given a start that is a multiple of 4, rounding start + 12 down to 16 stays inside the
        // 12 extra bytes: 36 gives 48 and 32 gives 32, with room for size bytes after either.
        place_t objects = out.newVariable(size + 12);
        objects.operand += 12;
        push(expression_t(objects) & -16);
    }

    void load(access_t access)
    {
        in.number(); // the alignment, which loads do not need
        const expression_t address = pop() + static_cast<int32_t>(in.number());
        if (access.bytes == 8) {
            const expression_t start = shortened(address);
            return push({readMemory(OP_READ_32, start), readMemory(OP_READ_32, start + 4)});
        }
        // 1, 2 and 4 bytes halve to 0, 1 and 2, the distances of the 8, 16 and 32-bit reads from
        // the first.
        expression_t word = readMemory(static_cast<vmOpcode_t>(OP_READ_8 + access.bytes / 2), address);
        if (access.isSigned && access.bytes < 4)
            word = apply(access.bytes == 1 ? OP_EXTEND_8 : OP_EXTEND_16, word);
        access.isWide ? pushWidened(word, access.isSigned) : push(word);
    }

    // Bytecode's stores are aligned, so one that may not be is made of smaller ones.
    void store(int bytes)
    {
        // The alignment is written as a power of two. A 4-byte store with exponent 1 gets step 2:
        // the word goes to offset, and the word >> 16 to offset + 2.
        const int step = std::min({1 << in.number(), bytes, 4});
        const auto offset = static_cast<int32_t>(in.number());
        std::vector<expression_t> words = popWords();
        expression_t address = pop();
        beforeMemoryChanges();
        if (step < bytes) {
            // The address and words are used for several writes, and an early one could change
            // memory that a later one still has to read.
            address = shortened(address);
            for (expression_t& word : words)
                word = shortened(word);
        }
        for (int byte = 0; byte < bytes; byte += step) {
            const expression_t part = words.at(static_cast<size_t>(byte / 4)) >> 8 * (byte % 4);
            out.write(static_cast<vmOpcode_t>(OP_WRITE_8 + step / 2), address + (offset + byte), part);
        }
    }

    // Control.

    void openBlock(bool isLoop)
    {
        // A save made inside the block could be jumped over, or repeated in each turn of a loop
        // with changed variables. So everything but constants is saved before the block opens.
        savePending([](const expression_t& word) { return !word.constant(); });
        blocks.push_back({out.newLabel(), isLoop, in.byte() != WASM_NO_RESULT, stack.size()});
        if (isLoop)
            out.define(blocks.back().label);
    }

    // clang gives a block a result only where its end, the function's too, cannot be reached.
    void closeBlock()
    {
        const block_t block = blocks.at(blocks.size() - 1);
        blocks.pop_back();
        // Leftovers of unreachable code are cut off, and a missing result is filled in with 0, so
        // the code that follows finds the stack height it expects.
        stack.resize(block.stackHeight + block.hasResult, {{0}});
        if (!block.isLoop)
            out.define(block.label);
    }

    label_t readBranchTarget()
    {
        // Depth 0 is the innermost block. A depth beyond the open blocks wraps to a huge index,
        // which at() refuses.
        const block_t& block = blocks.at(blocks.size() - 1 - in.number());
        // A branch to a loop goes back to its start, so it does not carry the loop's result.
        if (block.hasResult && !block.isLoop)
            throw std::runtime_error("a branch carries a value");
        return block.label;
    }

    void branchByTable()
    {
        std::vector<label_t> targets(in.number());
        std::ranges::generate(targets, [&] { return readBranchTarget(); });
        const expression_t index = shortened(pop());
        // The default target stands after the others in the instruction, so it has to be read
        // last. The comparison is unsigned, which sends a negative index there too.
        out.jumpIf({OP_IF_AT_LEAST_UNSIGNED, index, static_cast<int32_t>(targets.size())}, readBranchTarget());
        out.jump(tableEntry(out.addTable(targets), index));
    }

    static expression_t tableEntry(int32_t table, const expression_t& index)
    {
        // Entries are 4 bytes wide: entry 3 of a table at 16 is read from 28.
        return readMemory(OP_READ_32, (index << 2) + table);
    }

    void leave() { out.leave(signature.results.empty() ? 0 : pop()); }

    // Without a target it is a system call, whose number is the first argument.
    void call(const std::optional<expression_t>& target, const wasmSignature_t& callee)
    {
        std::vector<expression_t> arguments;
        // The last argument is on top, so each one goes in front of those already taken. A 64-bit
        // one becomes two words, low first.
        for (size_t left = callee.parameters.size(); left > 0; left--) {
            const auto words = popWords();
            arguments.insert(arguments.begin(), words.begin(), words.end());
        }
        // The callee may change memory, and the previous call's result, which counts as a memory
        // read, lies in a word that this call overwrites.
        beforeMemoryChanges();

        // System call n is invoked as ~n, so number 0 becomes -1. The number itself is then
        // removed from the arguments.
        expression_t where = target ? *target : arguments.at(0);
        if (!target) {
            where = where.constant() ? ~*where.constant() : apply(OP_NOT, where);
            arguments.erase(arguments.begin());
        }
        const expression_t result = out.call(where, arguments, !callee.results.empty());
        if (!callee.results.empty())
            push(result);
    }

    void callFunction(uint32_t number)
    {
        const wasmFunction_t& callee = program.file.functions.at(number);
        // A function with an empty body has no code to jump to and becomes a system call.
        call(callee.body.empty() ? std::nullopt : std::optional(addressOf(program.entries[number])),
             program.file.signatures.at(callee.signature));
    }

    void callThroughPointer()
    {
        const wasmSignature_t& callee = program.file.signatures.at(in.number());
        in.number(); // the one table
        // The pointer lies above the arguments, so it is popped before call takes them.
        call(tableEntry(program.pointerTable, pop()), callee);
    }

    // Arithmetic.

    void pushWidened(const expression_t& word, bool isSigned)
    {
        if (!isSigned)
            return push({word, 0});
        // The arithmetic shift fills the high word with the sign: -5 becomes 0xFFFFFFFB and
        // 0xFFFFFFFF, while 5 gets 0.
        const expression_t low = shortened(word);
        push({low, apply(OP_SHIFT_RIGHT, low, 31)});
    }

    void wideBinary(int opcode)
    {
        // The right operand is on top and is popped first. popWide shortens both, because the
        // operations below repeat them.
        const wideExpression_t b = popWide(), a = popWide();
        const auto shifted = [&](vmOpcode_t shift, int sign = 1) {
            if (!b.low.constant())
                throw std::runtime_error("it shifts a 64-bit number by a variable count");
            return wideShift(shift, a, sign * *b.low.constant());
        };
        const auto eachHalf = [](vmOpcode_t operation, const wideExpression_t& x, const wideExpression_t& y) {
            return wideExpression_t{apply(operation, x.low, y.low), apply(operation, x.high, y.high)};
        };
        switch (opcode) {
        case I64_ADD: return push(widePlus(a, b));
        case I64_SUB: return push(wideMinus(a, b));
        case I64_MUL: return push(wideTimes(a, b));
        case I64_AND: return push(eachHalf(OP_AND, a, b));
        case I64_OR: return push(eachHalf(OP_OR, a, b));
        case I64_XOR: return push(eachHalf(OP_XOR, a, b));
        case I64_SHL: return push(shifted(OP_SHIFT_LEFT));
        case I64_SHR_S: return push(shifted(OP_SHIFT_RIGHT));
        case I64_SHR_U: return push(shifted(OP_SHIFT_RIGHT_UNSIGNED));
        // A rotation by 8 joins a left shift by 8 and a right shift by -8, which wideShift masks
        // to 56.
        case I64_ROTL: return push(eachHalf(OP_OR, shifted(OP_SHIFT_LEFT), shifted(OP_SHIFT_RIGHT_UNSIGNED, -1)));
        // The numbers are equal when no bit differs, so one word is compared with 0. It stays a
        // pending comparison, negated for I64_NE.
        default: stack.push_back({{(a.low ^ b.low) | (a.high ^ b.high), 0}, OP_IF_EQUAL, opcode == I64_NE});
        }
    }

    void rotate(bool left)
    {
        const expression_t count = shortened(pop()), word = shortened(pop());
        // -5 and 27 agree in their low five bits, so a negated count stands in for 32 - count when
        // the count is not known here. This relies on shifts using just those bits.
        const expression_t rest = count.constant() ? 32 - (*count.constant() & 31) : apply(OP_NEGATE, count);
        push(word << (left ? count : rest) | word >> (left ? rest : count));
    }

    void pickFloat(vmOpcode_t prefersLeft)
    {
        // Both operands are used twice, in the comparison and as the result. For the minimum of 2
        // and 3, 2 < 3 holds and the left one is kept.
        const expression_t right = shortened(pop()), left = shortened(pop());
        stack.push_back({choose({prefersLeft, left, right}, {left}, {right})});
    }

    // Each half converts exactly, so the sum is rounded only once.
    void unsignedToFloat()
    {
        // 0x80000001 is split into 32768 and 1; 32768 * 65536 is exact as a float, and adding 1 is
        // the one step that rounds.
        const expression_t word = shortened(pop());
        const expression_t upper =
            apply(OP_TIMES_FLOAT, apply(OP_INT_TO_FLOAT, word >> 16), std::bit_cast<int32_t>(65536.0f));
        push(apply(OP_PLUS_FLOAT, upper, apply(OP_INT_TO_FLOAT, word & 0xFFFF)));
    }

    // From 2^31 up the signed conversion gives just the sign bit, and the rest comes from the excess.
    void floatToUnsigned()
    {
        // For 3000000000, direct is the sign bit and excess is 852516352; shifting direct gives a
        // mask of ones, and joining the two gives the number. Below 2^31 the mask is 0 for a
        // positive number and direct stands alone.
        const expression_t number = shortened(pop()), direct = saved(apply(OP_FLOAT_TO_INT, number));
        const expression_t excess = apply(OP_MINUS_FLOAT, number, std::bit_cast<int32_t>(0x1p31f));
        push(direct | (apply(OP_FLOAT_TO_INT, excess) & apply(OP_SHIFT_RIGHT, direct, 31)));
    }

    // Returns false for an opcode that is in none of the tables, having popped and read nothing.
    bool translateByTable(int opcode)
    {
        if (LOADS.contains(opcode)) {
            load(LOADS.at(opcode));
        } else if (STORED_BYTES.contains(opcode)) {
            store(STORED_BYTES.at(opcode));
        } else if (UNARY.contains(opcode)) {
            push(apply(UNARY.at(opcode), pop()));
        } else if (BINARY.contains(opcode)) {
            const expression_t right = pop();
            push(apply(BINARY.at(opcode), pop(), right));
        } else if (COMPARISONS.contains(opcode)) {
            const expression_t right = pop(), left = pop();
            stack.push_back({{left, right}, COMPARISONS.at(opcode)});
        } else {
            return false;
        }
        return true;
    }

    void translateInstruction(int opcode)
    {
        switch (opcode) {
        case UNREACHABLE: return out.jump(NO_INSTRUCTION);
        case BLOCK:
        case LOOP: return openBlock(opcode == LOOP);
        case END: return closeBlock();
        case BR: return out.jump(addressOf(readBranchTarget()));
        case BR_IF: return out.jumpIf(popCondition(), readBranchTarget());
        case BR_TABLE: return branchByTable();
        case RETURN: return leave();
        case CALL: return callFunction(in.number());
        case CALL_INDIRECT: return callThroughPointer();

        case GLOBAL_GET: return reserveObjects();
        // GLOBAL_GET hands out space in the frame, so no stack pointer has to be set, and the
        // value is dropped.
        case GLOBAL_SET: in.number(); [[fallthrough]];
        // Nothing is lost with a dropped value: expressions have no effects, and a call has been
        // written out already.
        case DROP: popAsItIs(); return;
        case SELECT: {
            const condition_t condition = popCondition();
            const auto otherwise = popWords(), chosen = popWords();
            return stack.push_back({choose(condition, chosen, otherwise)});
        }
        case LOCAL_GET: return getLocal(in.number());
        case LOCAL_SET: return setLocal(in.number());
        case LOCAL_TEE: {
            const uint32_t local = in.number();
            // The value is stored once, and what remains on the stack is a read of the variable.
            setLocal(local);
            return getLocal(local);
        }

        case I32_CONST: return push(static_cast<int32_t>(in.signedNumber()));
        // A float is kept as the bits of its word.
        case F32_CONST: return push(in.read<int32_t>());
        case I64_CONST: {
            const int64_t number = in.signedNumber();
            return push({static_cast<int32_t>(number), static_cast<int32_t>(number >> 32)});
        }
        case I32_EQZ: {
            // The negated condition is pushed back without writing code. A plain x is taken as x
            // != 0, so its negation is x == 0, and doing this twice restores the first condition.
            const auto [branch, left, right, negated] = popCondition();
            return stack.push_back({{left, right}, branch, !negated});
        }
        case I32_ROTL:
        case I32_ROTR: return rotate(opcode == I32_ROTL);

        // The pushed 0 becomes the right operand of a 64-bit comparison for equality.
        case I64_EQZ: push({0, 0}); [[fallthrough]];
        case I64_EQ ... I64_NE:
        case I64_ADD ... I64_MUL:
        case I64_AND ... I64_ROTL: return wideBinary(opcode);
        // pop gives the first word, which is the low half.
        case I32_WRAP: return push(pop());
        case I64_EXTEND_S:
        case I64_EXTEND_U: return pushWidened(pop(), opcode == I64_EXTEND_S);

        case F32_ABS: return push(pop() & ~SIGN_BIT);
        case F32_COPYSIGN: {
            // The sign comes from the second operand, which is on top.
            const expression_t sign = pop() & SIGN_BIT;
            return push((pop() & ~SIGN_BIT) | sign);
        }
        case F32_MIN: return pickFloat(OP_IF_LESS_FLOAT);
        case F32_MAX: return pickFloat(OP_IF_GREATER_FLOAT);
        case F32_SQRT: return call(~SQUARE_ROOT_CALL, {{WASM_F32}, {WASM_F32}});
        case F32_CONVERT_U: return unsignedToFloat();
        case I32_TRUNC_U: return floatToUnsigned();
        case NOP:
        // Floats and integers are held in the same kind of word, so their bits stay as they are.
        case I32_REINTERPRET:
        case F32_REINTERPRET: return;
        }
        if (!translateByTable(opcode)) {
            std::ostringstream message;
            message << "WebAssembly instruction 0x" << std::hex << opcode
                    << " has no bytecode; look for doubles, 64-bit numbers, bit counting and rounding built-ins";
            throw std::runtime_error(message.str());
        }
    }

    program_t& program;
    procedureWriter_t& out;
    const wasmSignature_t& signature;
    wasmReader_t in;
    // The words of each parameter and then each local, by WebAssembly's number; a 64-bit one has
    // two places.
    std::vector<std::vector<place_t>> locals;
    std::vector<value_t> stack;
    std::vector<block_t> blocks;
};

} // namespace

// A function pointer is an index in this table.
static int32_t addPointerTable(program_t& program)
{
    std::vector<label_t> table;
    for (const auto& [pointer, function] : program.file.pointedTo) {
        // Gaps are filled with a label that is never defined and so resolves to NO_INSTRUCTION: if
        // the first pointer is 1, entry 0 gets one. The pointers must come in ascending order, or
        // this would cut off entries already made.
        table.resize(pointer, program.writer.newLabel());
        table.push_back(program.entries.at(function));
    }
    return program.writer.addTable(table);
}

static void translateFunction(program_t& program, size_t number, std::ostream& symbols)
{
    const wasmFunction_t& function = program.file.functions.at(number);
    // This has to come right before the function is translated, as the label takes the number of
    // the next instruction.
    program.writer.define(program.entries[number]);
    symbols << "0 " << std::hex << program.writer.instructionAt(program.entries[number]) << ' ' << function.name
            << '\n';
    try {
        functionTranslator_t(program, function).translate();
    } catch (const std::exception& error) {
        // Messages such as "it uses double" get their subject here.
        throw std::runtime_error("cannot translate " + function.name + ": " + error.what());
    }
}

translatedModule_t translateModule(std::span<const uint8_t> wasm)
{
    program_t program = {readWasmFile(wasm)};
    const wasmFile_t& file = program.file;
    // Each function gets its label before any is translated, so that calls to later ones can name
    // it.
    std::generate_n(std::back_inserter(program.entries), file.functions.size(),
                    [&] { return program.writer.newLabel(); });
    program.pointerTable = addPointerTable(program);

    // The entry point is instruction 0.
    std::ostringstream symbols;
    const uint32_t entry = file.exports.at("vmMain");
    translateFunction(program, entry, symbols);
    for (size_t number = 0; number < file.functions.size(); number++) {
        if (number != entry && !file.functions[number].body.empty())
            translateFunction(program, number, symbols);
    }

    const size_t dataStart = file.exports.at("__global_base"), dataEnd = file.exports.at("__data_end");
    bytes_t data = file.memory;
    // The jump tables go below dataStart, so the data must reach at least that far. With 1030
    // bytes of memory and a start of 1024, it is padded to 1032.
    data.resize((std::max(data.size(), dataStart) + 3) & ~size_t{3});
    // This waits until the functions are translated, since they add tables and define the labels
    // in them.
    program.writer.finishTables(data, dataStart);
    // If the data has 1032 bytes and __data_end is 2000, 968 bytes are left to the bss, and the
    // program stack is added to them.
    const auto bssLength = static_cast<int32_t>(std::max(dataEnd, data.size()) - data.size()) + VM_PROGRAM_STACK_SIZE;
    return {writeModule(program.writer.finishCode(), data, bssLength), symbols.str()};
}
