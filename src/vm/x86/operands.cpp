/*
 * Keeps operands symbolic in known and emits code once one is asked for in a certain form.
 * Requests go through at, which extends known downwards with words already in memory; placeOf and
 * write then turn an operand's kind into an instruction. Registers count as taken when an entry of
 * known names them, so overwriting or spilling the entry is what frees one. settle writes out what
 * remains and brings firstSlot back to 1, with edi moved by the difference.
 */
#include "vm/x86/operands.h"

#include <algorithm>

// Shifts and divisions want ecx, so it is taken last.
constexpr x86Register_t REGISTERS[] = {EAX, EBX, EDX, ECX};
// xmm5 is missing here, so write can use it at any moment without a look at known.
constexpr x86FloatRegister_t FLOAT_REGISTERS[] = {XMM0, XMM1, XMM2, XMM3, XMM4};

// Carries a word from memory to memory.
constexpr x86FloatRegister_t FERRY = XMM5;

// Operands that were pushed before the last settling become known as they are asked for.
x86Operands_t::operand_t& x86Operands_t::at(int depth)
{
    // With nothing known and firstSlot 1, a request for depth 0 adds an entry at slot 0, the word
    // edi points to. The insertion may move the vector's storage, so a reference from an earlier
    // call does not outlive one that goes deeper.
    while (std::ssize(known) <= depth) {
        known.emplace(known.begin());
        firstSlot--;
    }
    return known.end()[-1 - depth];
}

x86Operand_t x86Operands_t::slotOf(const operand_t& operand) const
{
    // The index comes from the entry's address, so operand must be an element of known, not a
    // copy. With firstSlot 1, the third entry lies at edi + 12.
    return {EDI, 4 * (firstSlot + static_cast<int>(&operand - known.data()))};
}

// Of an operand that is in a register or in memory.
x86Operand_t x86Operands_t::placeOf(const operand_t& operand) const
{
    switch (operand.kind) {
    case REGISTER: return operand.reg;
    case FLOAT_REGISTER: return static_cast<x86FloatRegister_t>(operand.number);
    case IN_IMAGE: return operand.address;
    default: return slotOf(operand);
    }
}

// To memory or to a general register; no other general register is touched.
void x86Operands_t::write(x86Operand_t to, const operand_t& operand)
{
    const auto toRegister = static_cast<x86Register_t>(to.base);
    if (operand.kind == CONSTANT) {
        x86.movImmediate(to, operand.number);
    } else if (operand.kind == LOCAL_ADDRESS && to.isMemory) {
        x86.store(to, ESI);
        x86.arithmeticImmediate(X86_ADD, to, operand.number);
    } else if (operand.kind == LOCAL_ADDRESS) {
        x86.lea(toRegister, {ESI, operand.number});
    } else if (operand.kind == FLOAT_REGISTER) {
        x86.storeFloat(to, static_cast<x86FloatRegister_t>(operand.number));
    } else if (operand.kind == REGISTER) {
        x86.store(to, operand.reg);
    } else if (to.isMemory) {
        x86.movd(FERRY, placeOf(operand));
        x86.storeFloat(to, FERRY);
    } else {
        x86.mov(toRegister, placeOf(operand));
    }
}

void x86Operands_t::spill(operand_t& operand)
{
    if (operand.kind != IN_SLOT)
        write(slotOf(operand), operand);
    operand = {};
}

void x86Operands_t::vacate(x86Register_t reg)
{
    if (const auto holder = std::ranges::find(known, reg, &operand_t::reg); holder != known.end())
        spill(*holder);
}

// When all are taken, that of the deepest operand is needed last.
x86Register_t x86Operands_t::freeRegister()
{
    for (const x86Register_t reg : REGISTERS) {
        if (std::ranges::find(known, reg, &operand_t::reg) == known.end())
            return reg;
    }
    // Four held registers mean at least four holders, so the deepest is at depth 3 or more and the
    // top two keep theirs.
    const x86Register_t reg = std::ranges::find_if(known, [](auto& each) { return each.reg != NO_REGISTER; })->reg;
    vacate(reg);
    return reg;
}

x86FloatRegister_t x86Operands_t::freeFloatRegister()
{
    for (const x86FloatRegister_t reg : FLOAT_REGISTERS) {
        if (std::ranges::none_of(known, [=](auto& each) { return each.kind == FLOAT_REGISTER && each.number == reg; }))
            return reg;
    }
    operand_t& deepest = *std::ranges::find(known, FLOAT_REGISTER, &operand_t::kind);
    const auto reg = static_cast<x86FloatRegister_t>(deepest.number);
    spill(deepest);
    return reg;
}

void x86Operands_t::drop(int count)
{
    // Words not yet known are added first, so that firstSlot accounts for them. Dropping two with
    // one known leaves known empty and firstSlot 0, and settle then moves edi down by one word.
    at(count - 1);
    known.resize(known.size() - static_cast<size_t>(count));
}

void x86Operands_t::replaceByWordAt(x86Operand_t address)
{
    operand_t& top = at(0);
    // The old register stays with the entry, as the address may need it until the load happens.
    top = {IN_IMAGE, 0, top.reg, address};
}

x86Register_t x86Operands_t::replaceByRegister()
{
    operand_t& top = at(0);
    top = {REGISTER, 0, top.reg != NO_REGISTER ? top.reg : freeRegister()};
    return top.reg;
}

std::optional<int32_t> x86Operands_t::constant(int depth)
{
    const operand_t& operand = at(depth);
    return operand.kind == CONSTANT ? std::optional(operand.number) : std::nullopt;
}

std::optional<int32_t> x86Operands_t::localOffset(int depth)
{
    const operand_t& operand = at(depth);
    return operand.kind == LOCAL_ADDRESS ? std::optional(operand.number) : std::nullopt;
}

x86Register_t x86Operands_t::inRegister(int depth)
{
    const x86Register_t own = at(depth).reg;
    const x86Register_t reg = own != NO_REGISTER ? own : freeRegister();
    inRegister(depth, reg);
    return reg;
}

void x86Operands_t::inRegister(int depth, x86Register_t wanted)
{
    operand_t& operand = at(depth);
    if (operand.reg != wanted)
        vacate(wanted);
    // A word whose address is in the wanted register is loaded over that address; a value already
    // there costs no instruction.
    if (operand.reg != wanted || operand.kind != REGISTER)
        write(wanted, operand);
    operand = {REGISTER, 0, wanted};
}

x86FloatRegister_t x86Operands_t::inFloatRegister(int depth)
{
    if (at(depth).kind != FLOAT_REGISTER) {
        // A constant or a local's address passes through a general register, which the new entry
        // below gives up again.
        const x86Operand_t source = asSource(depth);
        const x86FloatRegister_t reg = freeFloatRegister();
        x86.movd(reg, source);
        at(depth) = {FLOAT_REGISTER, reg};
    }
    return static_cast<x86FloatRegister_t>(at(depth).number);
}

x86Operand_t x86Operands_t::asSource(int depth)
{
    const operand_t& operand = at(depth);
    return operand.kind == IN_SLOT || operand.kind == IN_IMAGE ? placeOf(operand) : inRegister(depth);
}

x86Operand_t x86Operands_t::asFloatSource(int depth)
{
    const operand_t& operand = at(depth);
    return operand.kind == IN_SLOT || operand.kind == IN_IMAGE ? placeOf(operand) : inFloatRegister(depth);
}

void x86Operands_t::copyTo(x86Operand_t memory, int depth)
{
    if (const kind_t kind = at(depth).kind; kind != CONSTANT && kind != FLOAT_REGISTER)
        inRegister(depth);
    write(memory, at(depth));
}

void x86Operands_t::finishLoadsBelow(int depth)
{
    for (int below = depth; below < std::ssize(known); below++) {
        // The word is read into its slot now, so a store that follows cannot change the operand's
        // value.
        if (at(below).kind == IN_IMAGE)
            spill(at(below));
    }
}

void x86Operands_t::settle(int keep)
{
    if (keep > 0)
        at(keep - 1);
    const auto settled = static_cast<int>(known.size()) - keep;
    for (operand_t& operand : std::span(known).first(static_cast<size_t>(settled)))
        spill(operand);
    known.erase(known.begin(), known.begin() + settled);
    // The spills address slots from the old edi, so they come before it moves. With firstSlot 1,
    // three known and keep 1, two are settled and edi goes up two words; the kept one then belongs
    // at edi + 4.
    runtime.moveOperandTop(firstSlot + settled - 1);
    firstSlot = 1;
}

bool x86Operands_t::hasDrifted() const
{
    // firstSlot plus the size is one past the highest slot: from firstSlot 1, 31 operands give 32
    // and reach the limit.
    return firstSlot <= -MAX_OPERAND_DRIFT || firstSlot + std::ssize(known) >= MAX_OPERAND_DRIFT;
}
