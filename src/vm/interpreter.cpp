// The interpreter. Its code has one word for each byte of the file's: an instruction's opcode at its position, its
// operand in the next word, and NO_INSTRUCTION everywhere else, including the word after the last instruction.
#include "core/error.h"
#include "core/hunk.h"
#include "core/numeric.h"
#include "vm/call.h"

#include <algorithm>
#include <functional>

constexpr int32_t NO_INSTRUCTION = OP_COUNT;
constexpr int MAX_OPERANDS = 251;

// As many of the smallest frames as the program stack holds.
constexpr int MAX_CALL_LEVEL = VM_PROGRAM_STACK_SIZE / VM_FRAME_ARGUMENTS;

// Fills vm.instructionPointers, which must already hold a slot for each instruction, and points
// vm.expandedCode at the finished words. The positions are worked out in a first pass, because a
// branch may lead to an instruction further on.
void VM_PrepareInterpreter(vm_t& vm, const vmFile_t& file)
{
    const auto code = Hunk_Array<int32_t>(file.code.size() + 1, HUNK_HIGH);
    const auto instructions = VM_DecodeInstructions(vm, file);
    if (!instructions)
        Com_RaiseError(ERRLVL_FATAL, "VM_PrepareInterpreter: pc > header->codeLength");

    size_t position = 0;
    for (size_t number = 0; number < instructions->size(); number++) {
        vm.instructionPointers[number] = position;
        // An opcode takes one word and its operand as many as it has bytes: with OP_OPEN_FRAME at
        // 0, OP_SET_ARGUMENT comes at 5 and the next at 7. The positions therefore rise, as the
        // binary search in leave() needs.
        position += 1 + VM_OperandBytes((*instructions)[number].opcode);
    }

    std::ranges::fill(code, NO_INSTRUCTION);
    for (size_t number = 0; number < instructions->size(); number++) {
        const auto [opcode, operand] = (*instructions)[number];
        int32_t* const word = &code[vm.instructionPointers[number]];
        // An opcode byte of OP_COUNT or more does nothing when run; kept as it is, 60 would pass
        // for NO_INSTRUCTION.
        word[0] = opcode < OP_COUNT ? opcode : OP_NOTHING;
        if (VM_OperandBytes(opcode))
            word[1] = VM_IsBranch(opcode) ? static_cast<int32_t>(vm.instructionPointers[operand]) : operand;
    }
    vm.expandedCode = code.data();
}

// Both addresses wrap into the image, but the length is cut at its end instead: with a mask of
// 0xFFFF, 32 bytes to 0xFFF0 become 16. A negative length counts as 0, though misaligned addresses
// are an error even then.
static void copyBlock(const vmImage_t& image, uint32_t dest, uint32_t source, int32_t length)
{
    dest &= image.mask;
    source &= image.mask;
    const uint32_t room = image.mask + 1 - std::max(dest, source);
    uint32_t count = std::min(static_cast<uint32_t>(std::max(length, 0)), room);
    if ((dest | source | count) % 4 != 0)
        Com_RaiseError(ERRLVL_DROP, "OP_BLOCK_COPY not dword aligned");

    // From the last word down, so that a block moved to a higher, overlapping address is not
    // overwritten before it is read.
    while (count != 0) {
        count -= 4;
        image.store(dest + count, image.load<uint32_t>(source + count));
    }
}

namespace {

class interpreter_t {
public:
    // The stack's depth is checked between instructions, so one instruction may reach two words below its bottom slot
    // and one above its last.
    static constexpr int BOTTOM_SLOT = 2;
    using operandStack_t = std::array<uint32_t, BOTTOM_SLOT + 1 + MAX_OPERANDS + 1>;

    interpreter_t(vm_t& module, operandStack_t& operands, uint32_t entryFrame)
        : vm(module), image(module.image), code(module.expandedCode), pc(code), stack(&operands[BOTTOM_SLOT]),
          stackPosition(entryFrame)
    {
    }

    // Goes on until leave() ends the entry call or the depth leaves 0 to MAX_OPERANDS; a negative
    // depth becomes huge as size_t, so one comparison does for both. A proper end leaves exactly
    // one value, the result.
    int32_t run()
    {
        bool running = true;
        while (running && static_cast<size_t>(depth) <= MAX_OPERANDS)
            running = step();
        if (depth != 1)
            Com_RaiseError(ERRLVL_DROP, "Interpreter error: opStack = %i", static_cast<int>(depth));
        return static_cast<int32_t>(top());
    }

private:
    uint32_t& top() { return stack[depth]; }
    uint32_t pop() { return stack[depth--]; }
    void push(uint32_t value) { stack[++depth] = value; }

    uint32_t takeOperand()
    {
        pc += 4;
        return static_cast<uint32_t>(pc[-4]);
    }

    template <typename T, typename Operation>
    void binary(Operation operation)
    {
        // The right operand is on top. With 7 and then 2 pushed, OP_MINUS pops the 2, and 5
        // replaces the 7.
        const T right = std::bit_cast<T>(pop());
        top() = std::bit_cast<uint32_t>(static_cast<T>(operation(std::bit_cast<T>(top()), right)));
    }

    template <typename T, typename Comparison>
    void branch(Comparison holds)
    {
        const T right = std::bit_cast<T>(pop());
        const T left = std::bit_cast<T>(pop());
        pc = holds(left, right) ? code + *pc : pc + 4;
    }

    // In 64 bits the most negative number can be divided by -1.
    template <typename T, typename Operation>
    void divide(Operation operation)
    {
        if (top() == 0)
            VM_RaiseFault(vm, FAULT_DIVISION);
        // INT32_MIN / -1 gives 2147483648 here, which the conversion back to T turns into
        // INT32_MIN again; the remainder is 0.
        binary<T>(
            [=](T left, T right) { return right == T(-1) ? operation(int64_t{left}, right) : operation(left, right); });
    }

    template <typename T>
    void store()
    {
        // The value lies above the address. Two pops in one argument list would have no fixed
        // order.
        const auto value = static_cast<T>(pop());
        image.store(pop(), value);
    }

    // The distance is added modulo 2^32, so a frame is opened by passing its negated size. A
    // position below the stack's bottom wraps to a huge number in the check and faults just as one
    // above the top does.
    void moveStack(uint32_t distance)
    {
        stackPosition += distance;
        if (!VM_IsStackPosition(vm, stackPosition))
            VM_RaiseFault(vm, FAULT_PROGRAM_STACK);
    }

    void jump(uint32_t instruction)
    {
        if (instruction >= vm.instructionPointers.size())
            VM_RaiseFault(vm, FAULT_BAD_TARGET);
        pc = code + vm.instructionPointers[instruction];
    }

    // The return position goes into the first word of the caller's frame, where leave() finds it
    // once the callee has given its own frame back. A negative target is a system call, whose
    // result is pushed at once: -1 asks for number 0. It opens no level, so callLevel counts only
    // calls within the module.
    void call()
    {
        const auto target = static_cast<int32_t>(pop());
        image.store(stackPosition, static_cast<int32_t>(pc - code));
        if (target < 0)
            return push(static_cast<uint32_t>(VM_ServeBytecodeCall(target, stackPosition)));
        if (++callLevel > MAX_CALL_LEVEL)
            VM_RaiseFault(vm, FAULT_CALL_DEPTH);
        jump(static_cast<uint32_t>(target));
    }

    // False at the end of the entry call. The return position lies in the image, where the module can change it.
    bool leave()
    {
        moveStack(takeOperand());
        const auto position = image.load<uint32_t>(stackPosition & ~3u);
        if (position == static_cast<uint32_t>(VM_END_OF_CALL))
            return false;

        // What follows a word that looks like a call is never an operand, which spares nearly every search.
        const bool followsCall = position - 1 < static_cast<uint32_t>(vm.codeLength) && code[position - 1] == OP_INVOKE;
        // callLevel falls below 0 when the module returns more often than it called. A 5 pushed by
        // OP_PUSH_NUMBER also looks like OP_INVOKE, but the word after it is NO_INSTRUCTION, which
        // faults in step().
        if (--callLevel < 0 || !(followsCall || std::ranges::binary_search(vm.instructionPointers, position)))
            VM_RaiseFault(vm, FAULT_BAD_TARGET);
        pc = code + position;
        return true;
    }

    [[gnu::always_inline]] bool step()
    {
        switch (*pc++) {
        case OP_NOTHING:
        case OP_RESERVED: break;
        case OP_BREAKPOINT: vm.breakCount = Math_WrapAdd(vm.breakCount, 1); break;
        case OP_OPEN_FRAME: moveStack(0 - takeOperand()); break;
        case OP_RETURN: return leave();
        case OP_INVOKE: call(); break;
        case OP_PUSH_ANY: push(0); break;
        case OP_DISCARD: pop(); break;
        case OP_PUSH_NUMBER: push(takeOperand()); break;
        case OP_PUSH_LOCAL: push(stackPosition + takeOperand()); break;
        case OP_GO_TO: jump(pop()); break;

        case OP_IF_EQUAL: branch<int32_t>(std::equal_to()); break;
        case OP_IF_UNEQUAL: branch<int32_t>(std::not_equal_to()); break;
        case OP_IF_LESS: branch<int32_t>(std::less()); break;
        case OP_IF_AT_MOST: branch<int32_t>(std::less_equal()); break;
        case OP_IF_GREATER: branch<int32_t>(std::greater()); break;
        case OP_IF_AT_LEAST: branch<int32_t>(std::greater_equal()); break;
        case OP_IF_LESS_UNSIGNED: branch<uint32_t>(std::less()); break;
        case OP_IF_AT_MOST_UNSIGNED: branch<uint32_t>(std::less_equal()); break;
        case OP_IF_GREATER_UNSIGNED: branch<uint32_t>(std::greater()); break;
        case OP_IF_AT_LEAST_UNSIGNED: branch<uint32_t>(std::greater_equal()); break;
        case OP_IF_EQUAL_FLOAT: branch<float>(std::equal_to()); break;
        case OP_IF_UNEQUAL_FLOAT: branch<float>(std::not_equal_to()); break;
        case OP_IF_LESS_FLOAT: branch<float>(std::less()); break;
        case OP_IF_AT_MOST_FLOAT: branch<float>(std::less_equal()); break;
        case OP_IF_GREATER_FLOAT: branch<float>(std::greater()); break;
        case OP_IF_AT_LEAST_FLOAT: branch<float>(std::greater_equal()); break;

        case OP_READ_8: top() = image.load<uint8_t>(top()); break;
        case OP_READ_16: top() = image.load<uint16_t>(top()); break;
        case OP_READ_32: top() = image.load<uint32_t>(top()); break;
        case OP_WRITE_8: store<uint8_t>(); break;
        case OP_WRITE_16: store<uint16_t>(); break;
        case OP_WRITE_32: store<uint32_t>(); break;
        // This operand has one byte and so one word; takeOperand() would step over four.
        case OP_SET_ARGUMENT: image.store(stackPosition + static_cast<uint32_t>(*pc++), pop()); break;
        case OP_BLOCK_COPY:
            depth -= 2;
            copyBlock(image, stack[depth + 1], stack[depth + 2], static_cast<int32_t>(takeOperand()));
            break;

        // NOLINTNEXTLINE(bugprone-signed-char-misuse): the sign of the low byte is what this extends
        case OP_EXTEND_8: top() = static_cast<uint32_t>(static_cast<int8_t>(top())); break;
        case OP_EXTEND_16: top() = static_cast<uint32_t>(static_cast<int16_t>(top())); break;
        case OP_NEGATE: top() = 0 - top(); break;
        // Done unsigned, since the low 32 bits are the same for signed numbers and overflow then
        // wraps: 0x7FFFFFFF plus 1 gives 0x80000000.
        case OP_PLUS: binary<uint32_t>(std::plus()); break;
        case OP_MINUS: binary<uint32_t>(std::minus()); break;
        case OP_DIVIDE: divide<int32_t>(std::divides()); break;
        case OP_DIVIDE_UNSIGNED: divide<uint32_t>(std::divides()); break;
        case OP_REMAINDER: divide<int32_t>(std::modulus()); break;
        case OP_REMAINDER_UNSIGNED: divide<uint32_t>(std::modulus()); break;
        case OP_TIMES:
        case OP_TIMES_UNSIGNED: binary<uint32_t>(std::multiplies()); break;
        case OP_AND: binary<uint32_t>(std::bit_and()); break;
        case OP_OR: binary<uint32_t>(std::bit_or()); break;
        case OP_XOR: binary<uint32_t>(std::bit_xor()); break;
        case OP_NOT: top() = ~top(); break;
        case OP_SHIFT_LEFT: binary<uint32_t>([](auto value, auto count) { return value << (count & 31); }); break;
        case OP_SHIFT_RIGHT: binary<int32_t>(shiftRight<int32_t>); break;
        case OP_SHIFT_RIGHT_UNSIGNED: binary<uint32_t>(shiftRight<uint32_t>); break;

        case OP_NEGATE_FLOAT: top() ^= 0x80000000u; break;
        case OP_PLUS_FLOAT: binary<float>(std::plus()); break;
        case OP_MINUS_FLOAT: binary<float>(std::minus()); break;
        case OP_DIVIDE_FLOAT: binary<float>(std::divides()); break;
        case OP_TIMES_FLOAT: binary<float>(std::multiplies()); break;
        case OP_INT_TO_FLOAT: top() = std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(top()))); break;
        case OP_FLOAT_TO_INT: top() = static_cast<uint32_t>(Math_FloatToInt(std::bit_cast<float>(top()))); break;

        // Reached, for one, when the code runs past its last instruction, onto the NO_INSTRUCTION
        // there.
        default: VM_RaiseFault(vm, FAULT_BAD_TARGET);
        }
        return true;
    }

    template <typename T>
    static T shiftRight(T value, T count)
    {
        // Masking keeps the count in 0 to 31, as C++ demands: 33 shifts by 1. For a signed T the
        // sign moves in, so -8 by 1 gives -4.
        return value >> (count & 31);
    }

    vm_t& vm;
    // A copy taken at entry, which system calls do not refresh. When one of them unloads the
    // module, serveSystemCall raises an error, so the run does not go on with it.
    const vmImage_t image;
    const int32_t* const code;
    const int32_t* pc;
    uint32_t* const stack;
    // The slot of the top operand; 0 means empty, and the first push goes to slot 1.
    ptrdiff_t depth = 0;
    uint32_t stackPosition;
    int callLevel = 0;
};

} // namespace

// Flattened, so that the interpreter's state lives in registers.
[[gnu::flatten]] int32_t VM_ExecuteInterpreted(vm_t& vm, const vmEntryWords_t& words)
{
    VM_SetDebugLevel(0);
    interpreter_t::operandStack_t operands;
    // These slots can be read before a push has written them: at depth 0 an instruction with two
    // operands takes stack[0] and stack[-1]. Those above are written by push() first.
    std::fill_n(operands.begin(), interpreter_t::BOTTOM_SLOT + 1, 0);
    return interpreter_t(vm, operands, VM_PushEntryFrame(vm, words)).run();
}
