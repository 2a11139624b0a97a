// The compiler: one pass finds where control can arrive, a second emits the code. The register convention is in
// runtime.h, and how neighbouring instructions are merged in operands.h.
#include "core/error.h"
#include "core/hunk.h"
#include "core/numeric.h"
#include "core/print.h"
#include "vm/x86/operands.h"

#include <algorithm>

// Far below the reach of a jump.
constexpr size_t MAX_MACHINE_CODE = 256 << 20;

// Depths in the operand stack, counted from the top. In a binary operation the right operand is
// TOP and the left one NEXT.
constexpr int TOP = 0, NEXT = 1;

// From OP_IF_EQUAL on. Comparing NaN sets the flags for both equal and below, which the interpreter does not imitate.
// clang-format off
constexpr x86Condition_t BRANCH_CONDITIONS[] = {
    IF_E, IF_NE, IF_L, IF_LE, IF_G, IF_GE,
                 IF_B, IF_BE, IF_A, IF_AE,
    IF_E, IF_NE, IF_B, IF_BE, IF_A, IF_AE,
};
// clang-format on

namespace {

// What is known of an instruction before its code is emitted.
struct site_t {
    // Set for branch operands, constants pushed just before a jump or call, procedure starts, and
    // data words that could be instruction numbers. compile() settles the operands at such a site.
    bool isTarget;
    bool beginsProcedure;
    int32_t frameSize; // of which the locals need no mask here; 0 at a procedure's start
    x86Label_t label;  // bound unless operands are pending there
};

} // namespace

static bool isPlainFrameSize(int32_t size)
{
    return size >= 0 && size <= VM_PROGRAM_STACK_SIZE;
}

static void markTargets(std::span<site_t> sites, std::span<const vmInstruction_t> code, byteSpan_t data)
{
    // As unsigned, a negative number such as that of a system call becomes huge, so one comparison
    // rejects both ends of the range.
    const auto mark = [&](int32_t number, bool isCalled) {
        if (static_cast<uint32_t>(number) < sites.size()) {
            sites[number].isTarget = true;
            sites[number].beginsProcedure |= isCalled;
        }
    };

    for (size_t number = 0; number < code.size(); number++) {
        const auto [opcode, operand] = code[number];
        const vmOpcode_t following = number + 1 < code.size() ? code[number + 1].opcode : OP_NOTHING;
        if (VM_IsBranch(opcode) || (opcode == OP_PUSH_NUMBER && (following == OP_GO_TO || following == OP_INVOKE)))
            mark(operand, opcode == OP_PUSH_NUMBER && following == OP_INVOKE);
        // A procedure whose number is passed around as a value is still found, through its own
        // OP_OPEN_FRAME.
        if (opcode == OP_OPEN_FRAME)
            mark(static_cast<int32_t>(number), true);
    }

    // Any word of the data may be an entry of a jump table.
    for (byteReader_t words(data); words.remaining() >= sizeof(int32_t);)
        mark(words.read<int32_t>(), false);
}

// Whether the stack position is always a multiple of 4 and inside the image.
static bool hasOrderlyStack(const vm_t& vm, std::span<const vmInstruction_t> code)
{
    // enter() compares the position with stackBottom, so a negative stackBottom would let a
    // negative position through. A frame of 6 would leave the position off a multiple of 4.
    return vm.stackBottom >= 0 && std::ranges::none_of(code, [](vmInstruction_t each) {
               return (each.opcode == OP_OPEN_FRAME || each.opcode == OP_RETURN) && each.operand % 4 != 0;
           });
}

// Carries the frame size forward in program order, not along the paths of control;
// uncheckedLabel() makes up for that by refusing direct jumps into a larger frame. With
// OP_OPEN_FRAME 24 at number 10, site 10 gets 0 and the sites from 11 on get 24, until the next
// procedure begins.
static void findFrameSizes(std::span<site_t> sites, std::span<const vmInstruction_t> code)
{
    int32_t frameSize = 0;
    for (size_t number = 0; number < code.size(); number++) {
        frameSize = sites[number].frameSize = sites[number].beginsProcedure ? 0 : frameSize;
        if (code[number].opcode == OP_OPEN_FRAME && isPlainFrameSize(code[number].operand))
            frameSize = code[number].operand;
    }
}

namespace {

// Compiles one module. The constructor makes the labels and finds the targets, compile() emits the
// code in instruction order, and install() maps it and fills the module's tables. install() must
// come last, since it resolves labels that compile() binds.
class compiler_t {
public:
    compiler_t(vm_t& module, std::span<const vmInstruction_t> instructions, byteSpan_t data)
        : vm(module), code(instructions), stackIsOrderly(hasOrderlyStack(vm, code)), sites(newSites()),
          runtime(x86, vm, sites[0].label), operands(x86, runtime)
    {
        markTargets(sites, code, data);
        findFrameSizes(sites, code);
    }

    void compile()
    {
        for (size_t number = 0; number < code.size(); number++) {
            if (x86.size() > MAX_MACHINE_CODE)
                Com_RaiseError(ERRLVL_FATAL, "VM_CompileX86: maxLength exceeded");
            // Control may arrive at a target from places that know nothing of the operands pending
            // here, so these are settled first.
            if (sites[number].isTarget || operands.hasDrifted())
                operands.settle();
            // An instruction in the middle of a merged group stays unbound, and install() then
            // points its table entry at the bad-target fault.
            if (operands.isSettled())
                x86.bind(sites[number].label);
            frameSize = sites[number].frameSize;
            // Moved on before emit(), because call() stores the position after the instruction as
            // the return address. Four operand bytes advance it by 5.
            nextPosition += 1 + VM_OperandBytes(code[number].opcode);
            emit(code[number]);
        }
        // Running past the last instruction ends in a fault instead of in whatever bytes follow.
        x86.jmp(runtime.fault(FAULT_BAD_TARGET));
    }

    void install()
    {
        // Allocated before the pages are mapped, so an error raised by the allocation would leave
        // no new pages behind.
        const auto limits = Hunk_Array<int32_t>(sites.size(), HUNK_HIGH);
        vm.machineCode = Sys_MapCode(x86.finish());
        if (vm.machineCode.empty())
            Com_RaiseError(ERRLVL_DROP, "VM_CompileX86: no executable memory");

        const auto base = reinterpret_cast<uintptr_t>(vm.machineCode.data());
        const size_t noEntrance = *x86.offsetOf(runtime.fault(FAULT_BAD_TARGET));
        for (size_t number = 0; number < sites.size(); number++) {
            vm.instructionPointers[number] = base + x86.offsetOf(sites[number].label).value_or(noEntrance);
            limits[number] = stackLimit(sites[number].frameSize);
        }
        vm.stackLimits = limits.data();
        vm.machineEntry = reinterpret_cast<void (*)(void*)>(base + *x86.offsetOf(runtime.entry));
        vm.codeLength = static_cast<int32_t>(vm.machineCode.size());
    }

private:
    std::vector<site_t> newSites()
    {
        std::vector<site_t> fresh(code.size());
        for (site_t& site : fresh)
            site.label = x86.newLabel();
        return fresh;
    }

    // The program stack.

    int32_t stackLimit(int32_t forFrameSize) const { return vm.image.size() - VM_ENTRY_FRAME_SIZE - forFrameSize; }

    void checkStack(x86Condition_t failure, int32_t limit)
    {
        x86.arithmeticImmediate(X86_CMP, ESI, limit);
        x86.jcc(failure, runtime.fault(FAULT_PROGRAM_STACK));
    }

    // It is marked as a target, so no operand is pending.
    void enter(int32_t size)
    {
        // The program stack grows downwards. A plain size cannot raise the position, so the lower
        // limit is enough; a negative size would raise it, hence the second check.
        x86.arithmeticImmediate(X86_SUB, ESI, size);
        checkStack(IF_L, vm.stackBottom);
        if (!isPlainFrameSize(size))
            checkStack(IF_G, stackLimit(0));
    }

    void leave(int32_t size)
    {
        // Pending local addresses are relative to ESI and would shift with it, and the caller
        // expects the result in its settled place.
        operands.settle();
        x86.arithmeticImmediate(X86_ADD, ESI, size);
        // The position is at most stackLimit(frameSize) here, so adding up to frameSize cannot
        // pass stackLimit(0). In a frame of 24, OP_RETURN 24 needs no check and OP_RETURN 32 gets
        // both.
        if (size < 0 || size > frameSize) {
            checkStack(IF_L, vm.stackBottom);
            checkStack(IF_G, stackLimit(0));
        }
        // This takes the return address from the processor's stack. The position that call() wrote
        // into the program's frame plays no part in it.
        x86.ret();
    }

    // Memory.

    x86Operand_t addressIn(int depth, int32_t alignment)
    {
        // The negated alignment, a power of two, clears the low bits. With an image mask of 0xFFFF
        // and an alignment of 4, address 0x12345 becomes 0x2344.
        const int32_t mask = static_cast<int32_t>(vm.image.mask) & -alignment;
        if (const auto address = operands.constant(depth))
            return runtime.image(NO_REGISTER, *address & mask);

        // The position is at most stackLimit(frameSize), so adding an offset below frameSize +
        // VM_ENTRY_FRAME_SIZE stays inside the image. Other offsets fall through to the mask.
        const auto offset = operands.localOffset(depth);
        if (stackIsOrderly && offset && *offset >= 0 && *offset < frameSize + VM_ENTRY_FRAME_SIZE)
            return runtime.image(ESI, *offset & -alignment);

        const x86Register_t address = operands.inRegister(depth);
        // This changes the operand's own register, so callers must replace or drop the operand
        // afterwards.
        x86.arithmeticImmediate(X86_AND, address, mask);
        return runtime.image(address);
    }

    void loadNarrow(x86Widening_t widening)
    {
        const x86Operand_t address = addressIn(TOP, 1);
        x86.widen(widening, operands.replaceByRegister(), address);
    }

    // The top two are the address and the value, in either order.
    void store(int bytes, int valueDepth = TOP)
    {
        // A 32-bit read further down may not have been carried out yet; done after this store, it
        // could see the new value.
        operands.finishLoadsBelow(2);
        const x86Operand_t address = addressIn(1 - valueDepth, bytes);
        if (bytes == 4)
            operands.copyTo(address, valueDepth);
        else
            x86.store(address, operands.inRegister(valueDepth), bytes);
        operands.drop(2);
    }

    void storeInFrame(int32_t offset)
    {
        operands.pushLocalAddress(offset);
        store(4, NEXT);
    }

    void copyBlock(int32_t count)
    {
        operands.settle(2);
        if (count > 0) {
            operands.inRegister(TOP, EDX);
            operands.inRegister(NEXT, EAX);
            x86.movImmediate(ECX, count);
            x86.call(runtime.blockCopy);
        }
        operands.drop(2);
    }

    // Control.

    // The label of an instruction that control can pass to from here without a check.
    std::optional<x86Label_t> uncheckedLabel(std::optional<int32_t> number) const
    {
        if (!number || static_cast<uint32_t>(*number) >= sites.size())
            return std::nullopt;
        // A marked target has its operands settled and its label bound. Its frame must be no
        // larger than the present one, whose stack limit then covers it: from a frame of 32, a
        // jump into a frame of 16 is direct and one into a frame of 64 is checked. Procedure
        // starts have size 0 and pass.
        const site_t& site = sites[*number];
        return site.isTarget && site.frameSize <= frameSize ? std::optional(site.label) : std::nullopt;
    }

    // Pops the target, and leaves it in eax unless it has a label.
    std::optional<x86Label_t> popTarget()
    {
        operands.settle(1);
        const auto label = uncheckedLabel(operands.constant(TOP));
        if (!label)
            operands.inRegister(TOP, EAX);
        operands.drop(1);
        return label;
    }

    void jump()
    {
        if (const auto label = popTarget())
            x86.jmp(*label);
        else
            runtime.jumpToInstructionInEax();
    }

    void call()
    {
        // The return position goes into word 0 of the caller's frame and is consumed, which brings
        // the target back to TOP.
        operands.pushConstant(nextPosition);
        storeInFrame(0);

        // Read before popTarget() removes the operand. A negative constant has no label, so
        // popTarget() leaves it in eax for the system-call routine. A target unknown here counts
        // as 0 and goes through callGate.
        const bool isSystemCall = operands.constant(TOP).value_or(0) < 0;
        const auto label = popTarget();
        if (isSystemCall) {
            x86.call(runtime.systemCall);
            // A system call's result arrives in eax and becomes an operand here, whereas a
            // procedure has settled its own result in leave().
            return operands.pushRegister(EAX);
        }
        runtime.checkCallDepth();
        x86.call(label.value_or(runtime.callGate));
        // The procedure may have left with more than it entered with.
        if (frameSize > 0)
            checkStack(IF_G, stackLimit(frameSize));
    }

    void compare(bool asFloats)
    {
        if (asFloats) {
            const x86FloatRegister_t left = operands.inFloatRegister(NEXT);
            x86.ucomiss(left, operands.asFloatSource(TOP));
            operands.drop(1);
        } else {
            arithmetic(X86_CMP);
        }
        operands.drop(1);
    }

    void branch(vmOpcode_t opcode, int32_t target)
    {
        // Settled before the comparison, since instructions emitted between it and the conditional
        // jump could change the flags.
        operands.settle(2);
        compare(opcode >= OP_IF_EQUAL_FLOAT);
        const x86Condition_t condition = BRANCH_CONDITIONS[opcode - OP_IF_EQUAL];
        if (const auto label = uncheckedLabel(target))
            return x86.jcc(condition, *label);

        // A conditional jump cannot check its target, so the opposite condition skips over a full
        // checked jump.
        const x86Label_t notTaken = x86.newLabel();
        x86.jcc(X86_Opposite(condition), notTaken);
        operands.pushConstant(target);
        jump();
        x86.bind(notTaken);
    }

    // Arithmetic. The left operand's register becomes the result.

    void arithmetic(x86Arithmetic_t operation)
    {
        const x86Register_t left = operands.inRegister(NEXT);
        if (const auto value = operands.constant(TOP))
            x86.arithmeticImmediate(operation, left, *value);
        else
            x86.arithmetic(operation, left, operands.asSource(TOP));
        operands.drop(1);
    }

    void add()
    {
        // Adding a constant to a local's address emits nothing: offset 16 plus 8 becomes local
        // address 24, which addressIn() can still use without a mask if it lies in the frame.
        const auto offset = operands.localOffset(NEXT), value = operands.constant(TOP);
        if (!offset || !value)
            return arithmetic(X86_ADD);
        operands.drop(2);
        operands.pushLocalAddress(Math_WrapAdd(*offset, *value));
    }

    void multiply()
    {
        const x86Register_t left = operands.inRegister(NEXT);
        if (const auto value = operands.constant(TOP))
            x86.imulImmediate(left, *value);
        else
            x86.imul(left, operands.asSource(TOP));
        operands.drop(1);
    }

    void divide(x86Unary_t division, x86Register_t result)
    {
        // A divisor unknown until run time counts as 0 and gets the checks too. A positive
        // constant needs none.
        const int32_t divisor = operands.constant(TOP).value_or(0);
        operands.inRegister(TOP, ECX);
        operands.inRegister(NEXT, EAX);
        // The dividend is the pair EDX:EAX and the remainder arrives in EDX, so no other operand
        // may stay there. Dividing -7 by 2 leaves -3 in EAX and -1 in EDX.
        operands.vacate(EDX);

        const x86Label_t done = x86.newLabel();
        if (divisor <= 0) {
            x86.arithmeticImmediate(X86_CMP, ECX, 0);
            x86.jcc(IF_E, runtime.fault(FAULT_DIVISION));
            if (division == X86_IDIV)
                divideByMinusOne(done);
        }
        if (division == X86_IDIV)
            x86.cdq();
        else
            x86.arithmetic(X86_XOR, EDX, EDX);
        x86.unary(division, ECX);
        x86.bind(done);

        operands.drop(2);
        operands.pushRegister(result);
    }

    // The processor would trap on the most negative number.
    void divideByMinusOne(x86Label_t done)
    {
        const x86Label_t otherDivisor = x86.newLabel();
        x86.arithmeticImmediate(X86_CMP, ECX, -1);
        x86.jcc(IF_NE, otherDivisor);
        // Dividing by -1 is negation with remainder 0: 7 gives -7, and INT32_MIN gives itself,
        // since its negation wraps.
        x86.unary(X86_NEG, EAX);
        x86.arithmetic(X86_XOR, EDX, EDX);
        x86.jmp(done);
        x86.bind(otherDivisor);
    }

    void shift(x86Shift_t operation)
    {
        // The processor takes a variable count from CL, hence ECX. Both forms use the count modulo
        // 32, so 33 shifts by 1.
        if (const auto count = operands.constant(TOP)) {
            x86.shift(operation, operands.inRegister(NEXT), *count);
        } else {
            operands.inRegister(TOP, ECX);
            x86.shiftByCl(operation, operands.inRegister(NEXT));
        }
        operands.drop(1);
    }

    void signExtend(x86Widening_t widening)
    {
        const x86Register_t value = operands.inRegister(TOP);
        x86.widen(widening, value, value);
    }

    void arithmetic(x86FloatArithmetic_t operation)
    {
        const x86FloatRegister_t left = operands.inFloatRegister(NEXT);
        x86.arithmetic(operation, left, operands.asFloatSource(TOP));
        operands.drop(1);
    }

    void emit(vmInstruction_t instruction)
    {
        const auto [opcode, operand] = instruction;
        switch (opcode) {
        case OP_NOTHING:
        case OP_BREAKPOINT: return;
        case OP_OPEN_FRAME: return enter(operand);
        case OP_RETURN: return leave(operand);
        case OP_INVOKE: return call();
        case OP_PUSH_ANY: return operands.pushConstant(0);
        case OP_DISCARD: return operands.drop(1);
        case OP_PUSH_NUMBER: return operands.pushConstant(operand);
        case OP_PUSH_LOCAL: return operands.pushLocalAddress(operand);
        case OP_GO_TO: return jump();

        case OP_READ_8: return loadNarrow(X86_MOVZX8);
        case OP_READ_16: return loadNarrow(X86_MOVZX16);
        case OP_READ_32: return operands.replaceByWordAt(addressIn(TOP, 1));
        case OP_WRITE_8: return store(1);
        case OP_WRITE_16: return store(2);
        case OP_WRITE_32: return store(4);
        case OP_SET_ARGUMENT: return storeInFrame(operand);
        case OP_BLOCK_COPY: return copyBlock(operand);

        case OP_EXTEND_8: return signExtend(X86_MOVSX8);
        case OP_EXTEND_16: return signExtend(X86_MOVSX16);
        case OP_NEGATE: return x86.unary(X86_NEG, operands.inRegister(TOP));
        case OP_PLUS: return add();
        case OP_MINUS: return arithmetic(X86_SUB);
        case OP_DIVIDE: return divide(X86_IDIV, EAX);
        case OP_DIVIDE_UNSIGNED: return divide(X86_DIV, EAX);
        case OP_REMAINDER: return divide(X86_IDIV, EDX);
        case OP_REMAINDER_UNSIGNED: return divide(X86_DIV, EDX);
        case OP_TIMES:
        case OP_TIMES_UNSIGNED: return multiply();
        case OP_AND: return arithmetic(X86_AND);
        case OP_OR: return arithmetic(X86_OR);
        case OP_XOR: return arithmetic(X86_XOR);
        case OP_NOT: return x86.unary(X86_NOT, operands.inRegister(TOP));
        case OP_SHIFT_LEFT: return shift(X86_SHL);
        case OP_SHIFT_RIGHT: return shift(X86_SAR);
        case OP_SHIFT_RIGHT_UNSIGNED: return shift(X86_SHR);

        // Flips the sign bit in an integer register: 1.0, which is 0x3F800000, becomes 0xBF800000.
        case OP_NEGATE_FLOAT: return x86.arithmeticImmediate(X86_XOR, operands.inRegister(TOP), INT32_MIN);
        case OP_PLUS_FLOAT: return arithmetic(X86_ADDSS);
        case OP_MINUS_FLOAT: return arithmetic(X86_SUBSS);
        case OP_DIVIDE_FLOAT: return arithmetic(X86_DIVSS);
        case OP_TIMES_FLOAT: return arithmetic(X86_MULSS);
        case OP_INT_TO_FLOAT: return x86.cvtdq2ps(operands.inFloatRegister(TOP));
        // Truncates towards zero, 2.7 to 2 and -2.7 to -2. NaN and values out of range give
        // INT32_MIN.
        case OP_FLOAT_TO_INT: return x86.cvttps2dq(operands.inFloatRegister(TOP));

        default:
            if (!VM_IsBranch(opcode))
                Com_RaiseError(ERRLVL_DROP, "VM_CompileX86: bad opcode %i at offset %i", opcode, nextPosition);
            return branch(opcode, operand);
        }
    }

    vm_t& vm;
    const std::span<const vmInstruction_t> code;
    const bool stackIsOrderly;
    // The order of declaration matters from here on: newSites() takes labels from x86, runtime
    // needs the first site's label, and operands needs runtime.
    x86Encoder_t x86;
    std::vector<site_t> sites;
    x86Runtime_t runtime;
    x86Operands_t operands;

    // Of the instruction being compiled.
    int32_t frameSize = 0;
    int32_t nextPosition = 0; // in the file's code
};

} // namespace

void VM_CompileX86(vm_t& vm, const vmFile_t& file)
{
    const auto instructions = VM_DecodeInstructions(vm, file);
    if (!instructions)
        Com_RaiseError(ERRLVL_FATAL, "VM_CompileX86: pc > header->codeLength");

    compiler_t compiler(vm, *instructions, file.data);
    compiler.compile();
    compiler.install();
    Com_Print("VM file %s compiled to %i bytes of code\n", vm.name, vm.codeLength);
}
