/*
 * Emits the fixed routines around a module's code and starts that code from the host.
 * VM_ExecuteCompiled fills a compiledCall_t on its own stack and enters through entry, which loads
 * the registers from it. From then on ebp leads to the record, and callHost passes values both
 * ways through it. A failed check jumps to a label made by writeFaults, which ends in raiseFault.
 */
#include "vm/x86/runtime.h"

#include "core/error.h"

#include <algorithm>

// How much of the host's stack the calls between procedures may use, those of nested entry calls included.
constexpr uintptr_t HOST_STACK_BUDGET = 2 << 20;

#ifdef _WIN64
constexpr x86Register_t FIRST_ARGUMENT = ECX;
#else
constexpr x86Register_t FIRST_ARGUMENT = EDI; // 32-bit code passes it on the stack
#endif

// All that any of the three calling conventions has a function preserve, of the registers used here.
constexpr x86Register_t PRESERVED[] = {EBP, EBX, ESI, EDI, R15};
constexpr size_t PRESERVED_COUNT = X86_LONG_MODE ? 5 : 4;

// An exponent: pointers take 8 or 4 bytes, whereas the stack limits take 4 in both modes.
constexpr uint8_t POINTER_SCALE = X86_LONG_MODE ? 3 : 2;

static x86Operand_t field(size_t offset)
{
    return {EBP, static_cast<int32_t>(offset)};
}

#define FIELD(name) field(offsetof(compiledCall_t, name))

x86Runtime_t::x86Runtime_t(x86Encoder_t& encoder, const vm_t& module, x86Label_t firstInstruction)
    : x86(encoder), vm(module)
{
    // writeCallGate jumps to the fault labels, so they must exist before it runs.
    writeFaults();
    writeEntry(firstInstruction);
    writeCallGate();
    writeBlockCopy();
}

x86Operand_t x86Runtime_t::image(x86Register_t reg, int32_t offset) const
{
    if (X86_LONG_MODE)
        return {R15, offset, reg};
    // The image's address becomes part of the instruction, so 32-bit code holds only for an image
    // that stays where it is.
    return {reg, static_cast<int32_t>(reinterpret_cast<uintptr_t>(vm.image.base) + static_cast<uint32_t>(offset))};
}

void x86Runtime_t::moveOperandTop(int words)
{
    if (words == 0)
        return;
    x86.arithmeticPointer(X86_ADD, EDI, 4 * words);
    // Only the end that edi moves towards can be passed. Addresses are unsigned, hence above and
    // below instead of greater and less.
    x86.cmpPointer(EDI, words > 0 ? FIELD(lastOperand) : FIELD(firstOperand));
    x86.jcc(words > 0 ? IF_A : IF_B, fault(FAULT_OPERAND_STACK));
}

void x86Runtime_t::checkCallDepth()
{
    x86.cmpPointer(ESP, FIELD(hostStackLimit));
    x86.jcc(IF_B, fault(FAULT_CALL_DEPTH));
}

void x86Runtime_t::jumpToInstructionInEax()
{
    x86.arithmeticImmediate(X86_CMP, EAX, static_cast<int32_t>(vm.instructionPointers.size()));
    // The unsigned condition refuses negative numbers too: -1 compares as 4294967295.
    x86.jcc(IF_AE, fault(FAULT_BAD_TARGET));
    x86.movPointer(EDX, FIELD(stackLimits));
    // The limit is that of the target instruction, so this has to follow the range check that
    // makes eax a valid index.
    x86.arithmetic(X86_CMP, ESI, {EDX, 0, EAX, 2});
    x86.jcc(IF_G, fault(FAULT_PROGRAM_STACK));
    x86.movPointer(EDX, FIELD(instructionPointers));
    x86.jmp({EDX, 0, EAX, POINTER_SCALE});
}

void x86Runtime_t::callHost(size_t functionOffset)
{
    constexpr int32_t STACK_ALIGNMENT = 16, ARGUMENT_SPACE = 32;
    x86.store(FIELD(accumulator), EAX);
    x86.store(FIELD(stackPosition), ESI);
    x86.storePointer(FIELD(operandTop), EDI);

    // ebx survives the host's function and brings back the esp that rounding down loses; its
    // previous value is gone. Subtracting 32 keeps esp a multiple of 16.
    x86.movPointer(EBX, ESP);
    x86.arithmeticPointer(X86_AND, ESP, -STACK_ALIGNMENT);
    x86.arithmeticPointer(X86_SUB, ESP, ARGUMENT_SPACE);
    x86.storePointer(X86_LONG_MODE ? x86Operand_t(FIRST_ARGUMENT) : x86Operand_t(ESP, 0), EBP);
    x86.call(field(functionOffset));
    x86.movPointer(ESP, EBX);

    x86.mov(EAX, EAX); // a host function may leave anything in the upper half
    // The 64-bit System V convention lets a function change esi and edi, and there edi has held
    // the argument, so both are read back from the record.
    x86.mov(ESI, FIELD(stackPosition));
    x86.movPointer(EDI, FIELD(operandTop));
}

void x86Runtime_t::writeFaults()
{
    const x86Label_t raise = x86.labelHere();
    callHost(offsetof(compiledCall_t, raiseFault)); // does not return
    for (int32_t which = 0; which < FAULT_COUNT; which++) {
        faults[which] = x86.labelHere();
        // callHost stores eax as the accumulator, which is where raiseFault finds the number.
        x86.movImmediate(EAX, which);
        x86.jmp(raise);
    }
}

void x86Runtime_t::writeEntry(x86Label_t firstInstruction)
{
    entry = x86.labelHere();
    // Read before the pushes, which move esp away from the argument.
    x86.movPointer(EAX, X86_LONG_MODE ? x86Operand_t(FIRST_ARGUMENT) : x86Operand_t(ESP, 4));
    for (size_t saved = 0; saved < PRESERVED_COUNT; saved++)
        x86.push(PRESERVED[saved]);
    x86.movPointer(EBP, EAX);
    x86.mov(ESI, FIELD(stackPosition));
    x86.movPointer(EDI, FIELD(operandTop));
    if (X86_LONG_MODE)
        x86.movPointer(R15, FIELD(image));

    x86.call(firstInstruction);

    x86.store(FIELD(stackPosition), ESI);
    x86.storePointer(FIELD(operandTop), EDI);
    for (size_t saved = PRESERVED_COUNT; saved > 0; saved--)
        x86.pop(PRESERVED[saved - 1]);
    x86.ret();
}

void x86Runtime_t::writeCallGate()
{
    systemCall = x86.labelHere();
    callHost(offsetof(compiledCall_t, callGate));
    x86.ret();

    const x86Label_t negativeTarget = x86.labelHere();
    x86.call(systemCall);
    // With edi at lastOperand this lands one word above it before the check; the upper margin in
    // VM_ExecuteCompiled has room for that.
    x86.store({EDI, 4}, EAX);
    moveOperandTop(1);
    x86.ret();

    callGate = x86.labelHere();
    x86.arithmeticImmediate(X86_CMP, EAX, 0);
    x86.jcc(IF_L, negativeTarget);
    // A jump, not a call, so the return address on top is still that of the gate's caller.
    jumpToInstructionInEax();
}

void x86Runtime_t::writeBlockCopy()
{
    blockCopy = x86.labelHere();
    for (const x86Register_t address : {EAX, EDX}) {
        x86.arithmeticImmediate(X86_AND, address, static_cast<int32_t>(vm.image.mask));
        x86.movImmediate(EBX, vm.image.size());
        // The room from the address to the image's end. In an image of 65536 bytes, a destination
        // of 65520 cuts a count of 100 to 16, and 4 words are copied.
        x86.arithmetic(X86_SUB, EBX, address);
        x86.arithmetic(X86_CMP, ECX, EBX);
        x86.cmov(IF_A, ECX, EBX);
    }
    // Bytes after the last whole word are left out: 7 bytes give one word, 3 give none.
    x86.shift(X86_SHR, ECX, 2);

    x86.push(ESI);
    x86.push(EDI);
    x86.leaPointer(ESI, image(EDX));
    x86.leaPointer(EDI, image(EAX));
    x86.repMovsd();
    x86.pop(EDI);
    x86.pop(ESI);
    x86.ret();
}

static int32_t VM_CompiledCallGate(compiledCall_t& call)
{
    return VM_GuardForeignCode([&] { return VM_ServeBytecodeCall(call.accumulator, call.stackPosition); });
}

static int32_t raiseFault(compiledCall_t& call)
{
    return VM_GuardForeignCode(
        [&]() -> int32_t { VM_RaiseFault(VM_InnermostModule(), static_cast<vmFault_t>(call.accumulator)); });
}

int32_t VM_ExecuteCompiled(vm_t& vm, const vmEntryWords_t& words)
{
    // One more instruction runs after the drift is found at its limit. What a module pops from below is zeros.
    constexpr int MARGIN = MAX_OPERAND_DRIFT + 8;
    uint32_t operands[MARGIN + COMPILED_OPERAND_WORDS + MARGIN];
    uint32_t* const first = std::fill_n(operands, MARGIN, 0);
    *first = 0;

    const uint32_t entryFrame = VM_PushEntryFrame(vm, words);
    // The record lives as long as this call, and a nested entry has its own. The minimum keeps the
    // stack limit from wrapping below zero.
    compiledCall_t call = {
        .stackPosition = entryFrame,
        .operandTop = first,
        .image = vm.image.base,
        .firstOperand = first,
        .lastOperand = first + COMPILED_OPERAND_WORDS - 1,
        .hostStackLimit = VM_HostStackStart() - std::min(VM_HostStackStart(), HOST_STACK_BUDGET),
        .instructionPointers = vm.instructionPointers.data(),
        .stackLimits = vm.stackLimits,
        .callGate = VM_CompiledCallGate,
        .raiseFault = raiseFault,
    };
    VM_RunForeignCode(vm.machineEntry, &call);

    // The entry routine has written edi and esi back. A balanced module leaves one word above the
    // dummy, its result.
    if (call.operandTop != first + 1)
        Com_RaiseError(ERRLVL_DROP, "opStack corrupted in compiled code");
    if (call.stackPosition != entryFrame)
        Com_RaiseError(ERRLVL_DROP, "programStack corrupted in compiled code");
    return static_cast<int32_t>(*call.operandTop);
}
