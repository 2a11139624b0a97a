// One C++ module in all three modes, as a host sees it.
#include "core/error.h"
#include "core/host.h"
#include "tests/support/scripted/engine.h"
#include "tests/vm/modules/exercise.h"
#include "vm/shared_calls.h"

#include <gmock/gmock.h>
#include <random>

using testing::HasSubstr;

// What the host does in the middle of a HOST_ASK system call. Tests store lambdas here that refer
// to their own locals, so a test has to assign it before its module asks anything.
static std::function<int32_t(int32_t question)> answer;

static float sumManyWords(std::string_view text, const float* absent, int32_t minusOne, float half,
                          std::span<const int32_t> numbers, std::span<char> buffer, bool flag,
                          vmCountFirst_t<const int32_t> first, int32_t a, int32_t b, int32_t c, int32_t d)
{
    EXPECT_EQ(text, "four");
    EXPECT_EQ(absent, nullptr);
    EXPECT_THAT(numbers, testing::ElementsAre(20, 300));
    EXPECT_THAT(std::vector(first.begin(), first.end()), testing::ElementsAre(20));
    EXPECT_EQ(buffer.size(), 8u);
    // Written through the span rather than returned, so the output direction is used as well as
    // the inputs.
    buffer[0] = 3;
    return static_cast<float>(minusOne + flag + a + b + c + d) + half;
}

static vmWord_t serve(const vmWord_t* words)
{
    // Built once, on the first system call, so later calls don't pay for it.
    static const vmSyscallTable_t table = {
        {{HOST_ASK, [](int32_t question) { return answer(question); }}, {HOST_MANY_WORDS, sumManyWords}},
        {{HOST_MEM_SET, VMSys_MemSet},
         {HOST_MEM_COPY, VMSys_MemCopy},
         {HOST_STR_COPY, VMSys_StrCopy},
         {HOST_SIN, VMSys_Sin},
         {HOST_SQRT, VMSys_Sqrt}},
    };
    return table.serve(words).value();
}

// Checks in vminfo that the module really runs in the mode asked for, since VM_Create falls back
// to bytecode when no library loads. The texts are indexed by the mode's value. A module already
// loaded under this name must be removed first, or VM_Create would return it in its old mode.
static vm_t* createExercise(vmMode_t mode)
{
    vm_t* const vm = VM_Create("exercise", serve, mode);
    const char* const kinds[] = {"exercise : native", "exercise : interpreted", "exercise : compiled on load"};
    EXPECT_THAT(testEngine_t::run("vminfo"), HasSubstr(kinds[mode]));
    return vm;
}

TEST(CppModule, GivesTheSameAnswersInEveryMode)
{
    testEngine_t engine;
    engine.putDirectory(EXERCISE_DIRECTORY);
    engine.boot();

    // Nine edge values and seven from a generator with its default seed, the same in each run,
    // make 16 * 16 = 256 pairs for each command.
    std::vector<int32_t> inputs = {0, 1, -1, 7, 32, -129, 65535, INT32_MAX, INT32_MIN};
    std::generate_n(std::back_inserter(inputs), 7, std::mt19937());
    const auto digestsOf = [&](vmMode_t mode) {
        vm_t* const vm = createExercise(mode);
        std::array<std::vector<int32_t>, EXERCISE_DIGESTS> digests;
        for (int command = 0; command < EXERCISE_DIGESTS; command++) {
            for (const int32_t a : inputs) {
                for (const int32_t b : inputs)
                    digests[command].push_back(VM_Call(vm, command, a, b));
            }
        }
        // Frees the name, so that the next mode gets a module of its own and not this one.
        VM_Destroy(vm);
        return digests;
    };

    // No expected answers are written down: the native build's answers are the reference for both
    // bytecode engines.
    const auto native = digestsOf(VM_NATIVE);
    for (const vmMode_t mode : {VM_INTERPRETED, VM_COMPILED}) {
        const auto digests = digestsOf(mode);
        for (int command = 0; command < EXERCISE_DIGESTS; command++)
            EXPECT_EQ(digests[command], native[command]) << "mode " << mode << ", command " << command;
    }
}

class HostedModule : public testing::TestWithParam<vmMode_t> {
protected:
    HostedModule()
    {
        engine.putDirectory(EXERCISE_DIRECTORY);
        engine.boot();
        vm = createExercise(GetParam());
    }

    testEngine_t engine;
    vm_t* vm;
};

INSTANTIATE_TEST_SUITE_P(, HostedModule, testing::Values(VM_NATIVE, VM_INTERPRETED, VM_COMPILED),
                         testing::PrintToStringParamName());

TEST_P(HostedModule, PassesWordsBothWaysWithoutAllocating)
{
    // The first argument weighs 10^8 and the ninth 1. With -1 alone the result is exactly
    // -100000000, so arguments left out must count as zero.
    EXPECT_EQ(VM_Call(vm, EXERCISE_WEIGH_ARGUMENTS, 1, 2, 3, 4, 5, 6, 7, 8, 9), 123456789);
    EXPECT_EQ(VM_Call(vm, EXERCISE_WEIGH_ARGUMENTS, -1), -100000000);
    EXPECT_STREQ(VM_CallForText(vm, EXERCISE_NAME, true), "exercise");
    EXPECT_EQ(VM_CallForText(vm, EXERCISE_NAME, false), nullptr);
    EXPECT_EQ(VM_Call(vm, EXERCISE_MANY_WORDS), 2 * 7654000 + 1 + 3);
    EXPECT_EQ(allocationsBy([&] { VM_Call(vm, EXERCISE_LIBRARY, 1, 2); }), 0);
}

TEST_P(HostedModule, RestartGivesBackTheInitialData)
{
    EXPECT_EQ(VM_Call(vm, EXERCISE_COUNT_CALLS), 101);
    EXPECT_EQ(VM_Call(vm, EXERCISE_COUNT_CALLS), 102);
    vm = VM_Restart(vm);
    EXPECT_EQ(VM_Call(vm, EXERCISE_COUNT_CALLS), 101);
}

TEST_P(HostedModule, AnErrorInANestedCallUnwindsEveryLevel)
{
    bool fail = true;
    // Each level asks for one fewer, so starting with 3 the module is entered four times, with 3,
    // 2, 1 and 0, before the host answers or fails.
    answer = [&](int32_t levels) {
        EXPECT_TRUE(VM_IsRunning(vm));
        if (levels == 0 && fail)
            Com_RaiseError(ERRLVL_DROP, "at the bottom");
        return levels == 0 ? 10 : VM_Call(vm, EXERCISE_ASK_HOST, levels - 1);
    };

    // Often enough to use up the program stack if it were not restored.
    for (int attempt = 0; attempt < 200; attempt++)
        ASSERT_EQ(dropText([&] { VM_Call(vm, EXERCISE_ASK_HOST, 3); }), "at the bottom");
    EXPECT_FALSE(VM_IsRunning(vm));
    fail = false;
    // The bottom answers 10 and each of the four module calls adds 1, hence 14.
    EXPECT_EQ(VM_Call(vm, EXERCISE_ASK_HOST, 3), 14);
    EXPECT_THAT(dropText([&] { VM_Call(vm, EXERCISE_ASK_HOST, 1000); }), HasSubstr("nested too deeply"));

    answer = [](int32_t) -> int32_t { Com_RaiseError(ERRLVL_FATAL, "the end"); };
    EXPECT_EQ(fatalText([&] { VM_Call(vm, EXERCISE_ASK_HOST); }), "the end");
}

TEST_P(HostedModule, IsNotResumedAfterItsOwnSystemCallRemovedIt)
{
    // The second removal puts a new module of the same name in place and runs it, so finding some
    // live module there isn't enough to resume the old call. VM_Destroy comes last because each
    // round calls through vm, which the first two leave pointing at a usable module.
    const std::function<void()> removals[] = {
        [&] { vm = VM_Restart(vm); },
        [&] {
            VM_FreeAll();
            vm = createExercise(GetParam());
            VM_Call(vm, EXERCISE_LIBRARY);
        },
        [&] { VM_Destroy(vm); },
    };
    for (const auto& remove : removals) {
        answer = [&](int32_t) { return remove(), 0; };
        EXPECT_THAT(dropText([&] { VM_Call(vm, EXERCISE_ASK_HOST); }), HasSubstr("unloaded during"));
    }
    EXPECT_EQ(VM_Call(createExercise(GetParam()), EXERCISE_COUNT_CALLS), 101);
}
