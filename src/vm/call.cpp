#include "vm/call.h"

#include "core/error.h"
#include "core/print.h"

#include <csetjmp>
#include <cstdarg>
#include <exception>
#include <tuple>

// Each nested entry call costs the host some kilobytes of its own stack. Dropping every client in a chain needs 64.
constexpr int MAX_NESTED_CALLS = 128;

namespace {

// One entry call. However it ends, the current module and the program stack are left as they were found.
struct activation_t {
    explicit activation_t(vm_t& entered);
    ~activation_t();
    activation_t(const activation_t&) = delete;

    vm_t& vm;
    activation_t* const outer;
    vm_t* const previous = vmModules.current;
    const int32_t programStack = vm.programStack;
    const int nesting = outer ? outer->nesting + 1 : 1;
    const uintptr_t hostStackStart =
        outer ? outer->hostStackStart : reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    bool abandoned = false;

    std::exception_ptr error;
    std::jmp_buf foreignExit;
};

} // namespace

static activation_t* innermost;

activation_t::activation_t(vm_t& entered) : vm(entered), outer(innermost)
{
    innermost = this;
    vmModules.current = vmModules.last = &vm;
}

activation_t::~activation_t()
{
    innermost = outer;
    if (!abandoned)
        vm.programStack = programStack;
    if (outer)
        vmModules.current = outer->abandoned ? nullptr : &outer->vm;
    else if (previous && previous->isLoaded())
        vmModules.current = previous;
}

vm_t& VM_InnermostModule()
{
    return innermost->vm;
}

uintptr_t VM_HostStackStart()
{
    return innermost->hostStackStart;
}

bool VM_IsRunning(const vm_t* vm)
{
    for (const activation_t* call = innermost; call; call = call->outer) {
        if (&call->vm == vm && !call->abandoned)
            return true;
    }
    return false;
}

void VM_AbandonCalls(const vm_t& vm)
{
    for (activation_t* call = innermost; call; call = call->outer)
        call->abandoned |= &call->vm == &vm;
}

void VM_RaiseFault(const vm_t& vm, vmFault_t fault)
{
    static constexpr const char* TEXTS[FAULT_COUNT] = {
        "bad jump target",         "program stack out of range", "operand stack out of range",
        "calls nested too deeply", "division by zero",
    };
    Com_RaiseError(ERRLVL_DROP, "Module %s: %s", vm.name, TEXTS[fault]);
}

// Returns false when the code was left by VM_LeaveForeignCode.
[[gnu::noinline]] static bool runToEnd(std::jmp_buf& exit, void (*run)(void* context), void* context)
{
#ifdef _WIN64
    // Without a frame, longjmp does not try to unwind, which it could not do through generated code.
    if (_setjmp(exit, nullptr))
        return false;
#else
    if (setjmp(exit))
        return false;
#endif
    run(context);
    return true;
}

void VM_RunForeignCode(void (*run)(void* context), void* context)
{
    if (!runToEnd(innermost->foreignExit, run, context))
        std::rethrow_exception(innermost->error);
}

void VM_KeepCurrentException()
{
    innermost->error = std::current_exception();
}

void VM_LeaveForeignCode()
{
    std::longjmp(innermost->foreignExit, 1);
}

static vmWord_t serveSystemCall(const vmWord_t* words)
{
    const vmWord_t result = innermost->vm.handler(words);
    if (innermost->abandoned)
        Com_RaiseError(ERRLVL_DROP, "A module was unloaded during its own system call");
    return result;
}

int32_t VM_ServeBytecodeCall(int32_t target, uint32_t stackPosition)
{
    vm_t& vm = innermost->vm;
    vm.programStack = static_cast<int32_t>(stackPosition - 4);

    vmWord_t words[VM_SYSCALL_WORDS] = {~target};
    vm.image.store(stackPosition + 4, ~target);
    for (uint32_t word = 1; word < VM_SYSCALL_WORDS; word++)
        words[word] = vm.image.load<int32_t>((stackPosition + 4 + 4 * word) & ~3u);
    return static_cast<int32_t>(serveSystemCall(words));
}

// The count of arguments is not known here, so words are read that the module never passed; no row looks at them.
[[gnu::no_sanitize_address]] vmWord_t VM_NativeSyscallEntry(vmWord_t number, ...)
{
    // From a library's constructors or its dllEntry: no host is waiting to answer.
    if (!innermost || !innermost->vm.isNative())
        return -1;

    vmWord_t words[VM_SYSCALL_WORDS] = {static_cast<int32_t>(number)};
    va_list arguments;
    va_start(arguments, number);
    for (int word = 1; word < VM_SYSCALL_WORDS; word++)
        words[word] = va_arg(arguments, vmWord_t);
    va_end(arguments);
    return VM_GuardForeignCode([&] { return serveSystemCall(words); });
}

uint32_t VM_PushEntryFrame(vm_t& vm, const vmEntryWords_t& words)
{
    const uint32_t frame = static_cast<uint32_t>(vm.programStack - VM_ENTRY_FRAME_SIZE);
    if (!VM_IsStackPosition(vm, frame))
        VM_RaiseFault(vm, FAULT_PROGRAM_STACK);

    // The return position goes in last, so that it survives in an image smaller than the frame.
    for (uint32_t offset = VM_FRAME_ARGUMENTS; offset < VM_ENTRY_FRAME_SIZE; offset += 4)
        vm.image.store(frame + offset, words[(offset - VM_FRAME_ARGUMENTS) / 4]);
    vm.image.store(frame + 4, 0);
    vm.image.store(frame, VM_END_OF_CALL);
    return frame;
}

static vmWord_t executeNative(const vm_t& vm, const vmEntryWords_t& words)
{
    struct nativeCall_t {
        vmNativeMain_t vmMain;
        const vmEntryWords_t& words;
        vmWord_t result;
    } call = {vm.library.vmMain, words};

    VM_RunForeignCode(
        [](void* context) {
            auto& native = *static_cast<nativeCall_t*>(context);
            native.result = std::apply(native.vmMain, native.words);
        },
        &call);
    return call.result;
}

vmWord_t VM_CallWithWords(vm_t* vm, const vmEntryWords_t& words)
{
    if (!vm || !vm->isLoaded())
        Com_RaiseError(ERRLVL_FATAL, "VM_Call with NULL vm");

    activation_t call(*vm);
    if (call.nesting > MAX_NESTED_CALLS)
        VM_RaiseFault(*vm, FAULT_CALL_DEPTH);
    if (vmModules.debugLevel)
        Com_Print("VM_Call( %i )\n", words[0]);

    if (vm->isNative())
        return executeNative(*vm, words);
    return vm->compiled ? VM_ExecuteCompiled(*vm, words) : VM_ExecuteInterpreted(*vm, words);
}

void VM_SetDebugLevel(int level)
{
    vmModules.debugLevel = level;
}
