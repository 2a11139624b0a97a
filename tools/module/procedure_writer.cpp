/*
 * Collects the instructions of the procedures in one list, where jumps still name labels and frame
 * offsets still count from a base. While a procedure is open, its argument and variable sizes
 * grow; closing it turns the offsets into final ones. Labels may be defined after they are used,
 * and are replaced by instruction numbers only when the code and the tables are finished, which
 * must therefore come last.
 */
#include "tools/module/procedure_writer.h"

#include <algorithm>

// The frame's word for a system call's number is free between calls. Moving each result there leaves the operand
// stack, which is small, empty during a call.
constexpr int32_t RESULT_OFFSET = 4;

label_t procedureWriter_t::newLabel()
{
    // A label that is never defined keeps this number, which lies beyond the code.
    labels.push_back(INT32_MAX);
    return static_cast<label_t>(labels.size() - 1);
}

void procedureWriter_t::define(label_t label)
{
    labels.at(label) = static_cast<int32_t>(code.size());
}

int32_t procedureWriter_t::instructionAt(label_t label) const
{
    return labels.at(label);
}

void procedureWriter_t::beginProcedure()
{
    procedureStart = code.size();
    argumentBytes = variableBytes = 0;
    // The old temporaries are offsets in the last procedure's frame and mean nothing in this one.
    temporaries.clear();
    releaseTemporaries();
    code.push_back({OP_OPEN_FRAME, 0, BASE_FRAME});
}

void procedureWriter_t::endProcedure()
{
    // From the bottom, a frame holds VM_FRAME_ARGUMENTS bytes, the arguments of its calls, then
    // its variables. With 8 bytes of arguments and 12 of variables, variables start at
    // VM_FRAME_ARGUMENTS + 8 and the frame has VM_FRAME_ARGUMENTS + 20 bytes. Parameters lie past
    // it, among the caller's arguments. The offsets are added in place, so this must run once for
    // each procedure.
    const int32_t variables = VM_FRAME_ARGUMENTS + argumentBytes;
    const int32_t frame = variables + variableBytes;
    for (auto& [opcode, operand, base] : std::span(code).subspan(procedureStart)) {
        operand += base == BASE_VARIABLES    ? variables
                   : base == BASE_PARAMETERS ? frame + VM_FRAME_ARGUMENTS
                   : base == BASE_FRAME      ? frame
                                             : 0;
    }
}

place_t procedureWriter_t::newVariable(int32_t bytes)
{
    variableBytes += bytes;
    return {OP_PUSH_LOCAL, variableBytes - bytes, BASE_VARIABLES};
}

place_t procedureWriter_t::newTemporary()
{
    // A release just sets the count back, so the frame grows only when more temporaries are in use
    // at once than before.
    if (temporariesInUse == temporaries.size())
        temporaries.push_back(newVariable());
    return temporaries[temporariesInUse++];
}

void procedureWriter_t::write(vmOpcode_t opcode, const expression_t& address, const expression_t& value)
{
    push(apply(opcode, address, value));
}

void procedureWriter_t::jump(const expression_t& target)
{
    push(apply(OP_GO_TO, target));
}

static vmOpcode_t oppositeOf(vmOpcode_t integerBranch)
{
    const int first = integerBranch <= OP_IF_UNEQUAL    ? OP_IF_EQUAL
                      : integerBranch <= OP_IF_AT_LEAST ? OP_IF_LESS
                                                        : OP_IF_LESS_UNSIGNED;
    const int last = first == OP_IF_EQUAL ? OP_IF_UNEQUAL : first + 3;
    // Each group is ordered so that opposites mirror each other: in less, at most, greater, at
    // least, the outer two are a pair and so are the inner two.
    return static_cast<vmOpcode_t>(first + last - integerBranch);
}

void procedureWriter_t::jumpIf(const condition_t& condition, label_t target)
{
    const auto& [branch, left, right, negated] = condition;
    if (negated && branch >= OP_IF_EQUAL_FLOAT) {
        // With NaN, a comparison and its opposite can both fail.
        const label_t skip = newLabel();
        jumpIf({branch, left, right}, skip);
        jump(addressOf(target));
        define(skip);
        return;
    }
    push(left);
    push(right);
    code.push_back({negated ? oppositeOf(branch) : branch, target, BASE_LABEL});
}

void procedureWriter_t::leave(const expression_t& result)
{
    push(result);
    code.push_back({OP_RETURN, 0, BASE_FRAME});
}

expression_t procedureWriter_t::call(const expression_t& target, const std::vector<expression_t>& arguments,
                                     bool hasResult)
{
    int32_t offset = VM_FRAME_ARGUMENTS;
    for (const expression_t& argument : arguments) {
        if (offset > UINT8_MAX)
            throw std::runtime_error("a call has too many arguments");
        push(argument);
        code.push_back({OP_SET_ARGUMENT, offset});
        offset += 4;
    }
    // Calls share one argument area, so the longest list sets its size.
    argumentBytes = std::max(argumentBytes, offset - VM_FRAME_ARGUMENTS);

    push(apply(OP_INVOKE, target));
    code.push_back({hasResult ? OP_SET_ARGUMENT : OP_DISCARD, RESULT_OFFSET});
    // Marked as a memory read, so that a result still pending is saved before the next call
    // overwrites the word.
    return readMemory(OP_READ_32, expression_t({OP_PUSH_LOCAL, RESULT_OFFSET}));
}

int32_t procedureWriter_t::addTable(const std::vector<label_t>& entries)
{
    const int32_t start = tablesEnd;
    for (const label_t label : entries) {
        // The label may have no instruction yet, so the entry is noted here and written by
        // finishTables.
        tableEntries[tablesEnd] = label;
        tablesEnd += 4;
    }
    return start;
}

moduleCode_t procedureWriter_t::finishCode() const
{
    moduleCode_t finished;
    for (const auto& [opcode, operand, base] : code)
        finished.push_back({opcode, base == BASE_LABEL ? instructionAt(operand) : operand});
    return finished;
}

void procedureWriter_t::finishTables(bytes_t& data, size_t room) const
{
    if (static_cast<size_t>(tablesEnd) > room)
        throw std::runtime_error("the jump tables do not fit below the data: raise the linker's --global-base");
    for (const auto& [address, label] : tableEntries)
        patchRecord(data, static_cast<size_t>(address), instructionAt(label));
}
