// Writes the statements of a program's procedures, and resolves their labels and frames.
#pragma once

#include "tools/module/assembler.h"
#include "tools/module/expression.h"

#include <map>

using label_t = int32_t;

// Holds when the branch would be taken, or, if negated, when it would not.
struct condition_t {
    vmOpcode_t branch;
    expression_t left, right;
    bool negated = false;
};

// The address of a variable or a parameter.
using place_t = draftInstruction_t;

inline expression_t valueAt(place_t place)
{
    return apply(OP_READ_32, expression_t(place));
}

inline expression_t addressOf(label_t label)
{
    return expression_t({OP_PUSH_NUMBER, label, BASE_LABEL});
}

class procedureWriter_t {
public:
    label_t newLabel();
    void define(label_t label);
    int32_t instructionAt(label_t label) const;

    void beginProcedure();
    void endProcedure();
    place_t newVariable(int32_t bytes = 4);

    // Temporaries are variables that are used again once they have been released.
    place_t newTemporary();
    void releaseTemporaries() { temporariesInUse = 0; }

    void write(vmOpcode_t opcode, const expression_t& address, const expression_t& value);
    void assign(place_t place, const expression_t& value) { write(OP_WRITE_32, expression_t(place), value); }
    void jump(const expression_t& target);
    void jumpIf(const condition_t& condition, label_t target);
    void leave(const expression_t& result);

    // The result can be read until the next call.
    expression_t call(const expression_t& target, const std::vector<expression_t>& arguments, bool hasResult);

    // A table of labels at the start of the data; returns its address.
    int32_t addTable(const std::vector<label_t>& entries);

    moduleCode_t finishCode() const;
    void finishTables(bytes_t& data, size_t room) const;

private:
    void push(const expression_t& value) { code.insert(code.end(), value.code.begin(), value.code.end()); }

    std::vector<draftInstruction_t> code;
    std::vector<int32_t> labels;
    std::map<int32_t, label_t> tableEntries; // by address
    int32_t tablesEnd = 16;                  // a stray write through a null pointer lands below

    size_t procedureStart = 0;
    int32_t argumentBytes = 0, variableBytes = 0;
    std::vector<place_t> temporaries;
    size_t temporariesInUse = 0;
};
