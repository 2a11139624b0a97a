// Compiled bytecode against the interpreter and against the same source built natively; and the compiler's own time.
#include "bench/modules/kernels.h"
#include "bench/support/goals.h"
#include "core/hunk.h"
#include "tools/module/assembler.h"
#include "vm/shared_calls.h"

#include <cmath>
#include <malloc.h>

constexpr const char* KERNEL_NAMES[KERNEL_COUNT] = {"integer loop", "vector math", "calls", "memory"};
constexpr int SMALL_MODULE = 500, LARGE_MODULE = 16 * SMALL_MODULE; // procedures

static vmWord_t serve(const vmWord_t* words)
{
    // These are the numbers that the sample modules' runtime uses for filling and moving memory.
    static const vmSyscallTable_t table = {{{100, VMSys_MemSet}, {101, VMSys_MemCopy}}};
    return table.serve(words).value();
}

static bytes_t moduleOf(int procedures)
{
    // One procedure with a loop, memory access, a system call, both kinds of jump and float
    // conversion. The compile benchmark only creates the module and never calls it.
    const moduleCode_t procedure = assemble("frame:24 local:16 local:32 read push:3 * write "
                                            "@loop local:16 read read argument:8 push:-1 invoke push:0 if==:@done "
                                            "local:16 local:16 read push:4 + write push:@loop goto "
                                            "@done local:16 read tofloat push:0.5 *f toint return:24");
    moduleCode_t code;
    while (procedures-- > 0) {
        const auto start = static_cast<int32_t>(code.size());
        for (const auto [opcode, operand] : procedure) {
            // A goto takes its target from the stack, so the push before it, already appended, is
            // what has to be moved. Other branches hold the target in their own operand. A label
            // at 7 becomes 37 in a copy that starts at instruction 30.
            if (opcode == OP_GO_TO)
                code.back().operand += start;
            code.push_back({opcode, VM_IsBranch(opcode) ? operand + start : operand});
        }
    }
    return writeModule(code);
}

void setUpBenchmarks(testEngine_t& engine)
{
    // Otherwise only the large module's scratch memory goes back to the system, to be faulted in again each time.
    mallopt(M_MMAP_MAX, 0);
    // With mapped blocks turned off, the top of the heap could still be trimmed after a free, so
    // that is put out of reach too.
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);

    engine.putDirectory(KERNELS_DIRECTORY);
    // The names must match those that compile makes from its argument, "500" and "8000".
    for (const int procedures : {SMALL_MODULE, LARGE_MODULE})
        engine.putFile("vm/" + std::to_string(procedures) + ".vkm", moduleOf(procedures));
    engine.boot();
}

static int32_t resultOf(int command, int mode)
{
    Hunk_Clear();
    return VM_Call(VM_Create("kernels", serve, mode), command, 1);
}

static void kernel(benchmark::State& state)
{
    const auto command = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
    // A wrong result ends the benchmark before any timing. The reporter then keeps no time for it,
    // and the goals that need it are missed. The check comes before the timed module is created,
    // because resultOf clears the hunk.
    if (resultOf(command, VM_NATIVE) != resultOf(command, mode))
        return state.SkipWithError("the result differs from the native one");
    vm_t* const vm = VM_Create("kernels", serve, mode);
    for (auto _ : state)
        VM_Call(vm, command, 1);
}
BENCHMARK(kernel)->ArgsProduct({benchmark::CreateDenseRange(0, KERNEL_COUNT - 1, 1),
                                {VM_NATIVE, VM_INTERPRETED, VM_COMPILED}});

static void compile(benchmark::State& state)
{
    for (auto _ : state) {
        Hunk_Clear();
        VM_Create(std::to_string(state.range(0)).c_str(), serve, VM_COMPILED);
        // Takes away what creating the module printed, so that it does not pile up over the
        // iterations.
        scripted.takeOutput();
    }
}
BENCHMARK(compile)->Arg(SMALL_MODULE)->Arg(LARGE_MODULE);

void reportGoals()
{
    // Both are products of ratios, so they start at 1. The fourth root then gives the geometric
    // mean: ratios of 2, 2, 8 and 8 multiply to 256, and the mean is 4. One missing time turns the
    // whole product into NaN.
    double speedUp = 1, slowDown = 1;
    for (int command = 0; command < KERNEL_COUNT; command++) {
        const auto seconds = [=](int mode) {
            return secondsOf("kernel/" + std::to_string(command) + "/" + std::to_string(mode));
        };
        const double againstNative = seconds(VM_COMPILED) / seconds(VM_NATIVE);
        reportFigure((std::string("compiled module's time / native, ") + KERNEL_NAMES[command]).c_str(), againstNative);
        speedUp *= seconds(VM_INTERPRETED) / seconds(VM_COMPILED);
        slowDown *= againstNative;
    }
    reportAtLeast("compiled module's speed / interpreted, geometric mean", std::pow(speedUp, 1.0 / int{KERNEL_COUNT}),
                  4);
    reportAtMost("compiled module's time / native -O2, geometric mean", std::pow(slowDown, 1.0 / int{KERNEL_COUNT}), 4);

    // Dividing by the number of procedures makes the ratio 1 when compile time grows in step with
    // the code. The limit of 1.5 lets 16 times the code take up to 24 times as long.
    const auto perProcedure = [](int count) { return secondsOf("compile/" + std::to_string(count)) / count; };
    reportAtMost("compile time for each instruction, 16 times the code / once",
                 perProcedure(LARGE_MODULE) / perProcedure(SMALL_MODULE), 1.5);
}
