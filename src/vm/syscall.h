// System-call tables. A row is a number and a function or a lambda without captures; the types of its parameters say
// how the module's words are read, and every address is checked with its length before the function runs.
//
//     static vmSyscalls_t engineCalls()
//     {
//         return {
//             {CALL_PRINT, VMSys_Print},
//             {CALL_CVAR_TEXT, Cvar_CopyText}, // (const char* name, std::span<char> dest): name, buffer, size
//             {CALL_ARG_COUNT, [] { return Cmd_ArgCount(); }},
//             {CALL_CLEAR_SCENE, VM_FORWARD(renderer.clearScene)},
//         };
//     }
//
//     vmWord_t serveCall(const vmWord_t* words)
//     {
//         static const vmSyscallTable_t table = {engineCalls(), soundCalls()};
//         if (const auto result = table.serve(words))
//             return *result;
//         Com_RaiseError(ERRLVL_DROP, "Bad trap: %i", static_cast<int>(words[0]));
//     }
//
//   parameter                         words            what the function gets
//   int32_t, uint32_t, bool, an enum  value            the low 32 bits; an enum needs a fixed 32-bit underlying type
//   float                             bit pattern
//   const char*, char*, string_view   address          a terminated text, never null
//   vmOptionalText_t                  address          a terminated text, or null
//   T&, const T&                      address          one aligned record
//   T*, const T*                      address          ONE aligned record, or null
//   std::span<T, N>                   address          N records
//   std::span<T>                      address, count   that many records, perhaps none
//   std::span<char>                   address, size    room for a text: at least one character
//   vmCountFirst_t<T>                 count, address   as std::span<T>
//   vmPointer_t<T>                    address          nothing checked yet: see vm/memory.h
//
// The result may be void (0), a 32-bit integer, a bool, an enum, a float, or a vmPointer_t (the module's own address).
// Records and texts lie in the module's memory and may overlap one another: read what must not change only once.
#pragma once

#include "vm/memory.h"

#include <initializer_list>
#include <string_view>
#include <utility>

struct vmOptionalText_t {
    const char* text;

    operator const char*() const { return text; }
};

template <fixedRecord T>
struct vmCountFirst_t : std::span<T> {
};

// A span of characters that has room for a terminator.
std::span<char> VM_CheckedTextBuffer(vmWord_t address, int32_t size);

// How a parameter of type T is made from WORDS words.
template <typename T>
struct vmParameter_t {
    static_assert(std::is_same_v<T, bool> || ((std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) == 4),
                  "a system call cannot take this type; vm/syscall.h lists those that it can");
    static constexpr int WORDS = 1;
    static T read(const vmWord_t* word) { return static_cast<T>(static_cast<int32_t>(*word)); }
};

template <>
struct vmParameter_t<float> {
    static constexpr int WORDS = 1;
    static float read(const vmWord_t* word) { return std::bit_cast<float>(static_cast<int32_t>(*word)); }
};

template <typename T>
requires std::is_same_v<T, const char*> || std::is_same_v<T, char*> || std::is_same_v<T, std::string_view>
struct vmParameter_t<T> {
    static constexpr int WORDS = 1;
    static T read(const vmWord_t* word) { return VM_CheckedText(*word); }
};

template <>
struct vmParameter_t<vmOptionalText_t> {
    static constexpr int WORDS = 1;
    static vmOptionalText_t read(const vmWord_t* word) { return {*word ? VM_CheckedText(*word) : nullptr}; }
};

template <typename T>
struct vmParameter_t<T&> {
    static constexpr int WORDS = 1;
    static T& read(const vmWord_t* word) { return vmPointer_t<T>{*word}.record(); }
};

template <typename T>
requires(!std::is_same_v<std::remove_const_t<T>, char>) struct vmParameter_t<T*> {
    static constexpr int WORDS = 1;
    static T* read(const vmWord_t* word) { return vmPointer_t<T>{*word}.optionalArray(1).data(); }
};

template <typename T, size_t Count>
struct vmParameter_t<std::span<T, Count>> {
    static constexpr int WORDS = Count == std::dynamic_extent ? 2 : 1;
    static std::span<T, Count> read(const vmWord_t* words)
    {
        if constexpr (Count != std::dynamic_extent)
            return vmPointer_t<T>{words[0]}.array(Count).template first<Count>();
        else if constexpr (std::is_same_v<T, char>)
            return VM_CheckedTextBuffer(words[0], static_cast<int32_t>(words[1]));
        else
            return vmPointer_t<T>{words[0]}.array(static_cast<int32_t>(words[1]));
    }
};

template <typename T>
struct vmParameter_t<vmCountFirst_t<T>> {
    static constexpr int WORDS = 2;
    static vmCountFirst_t<T> read(const vmWord_t* words)
    {
        return {vmPointer_t<T>{words[1]}.array(static_cast<int32_t>(words[0]))};
    }
};

template <typename T>
struct vmParameter_t<vmPointer_t<T>> {
    static constexpr int WORDS = 1;
    static vmPointer_t<T> read(const vmWord_t* word) { return {*word}; }
};

template <typename T>
vmWord_t VM_ResultWord(T result)
{
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<int32_t>(result);
    } else if constexpr (std::is_class_v<T>) {
        return result.address;
    } else {
        static_assert((std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) <= 4, "a result is one 32-bit word");
        return static_cast<int32_t>(result);
    }
}

// One row.
class vmSyscall_t {
public:
    template <typename Function>
    vmSyscall_t(int callNumber, Function served) : number(callNumber)
    {
        bind(+served);
    }

private:
    friend class vmSyscallTable_t;
    using anyFunction_t = void (*)();

    template <typename Result, typename... Parameters>
    void bind(Result (*served)(Parameters...))
    {
        static_assert((1 + ... + vmParameter_t<Parameters>::WORDS) <= VM_SYSCALL_WORDS, "too many arguments");
        function = reinterpret_cast<anyFunction_t>(served);
        invoke = [](anyFunction_t erased, const vmWord_t* words) {
            return call(reinterpret_cast<Result (*)(Parameters...)>(erased), words,
                        std::index_sequence_for<Parameters...>());
        };
    }

    // Where the words of a parameter begin.
    template <typename... Parameters>
    static consteval int firstWord(size_t parameter)
    {
        const int widths[] = {1, vmParameter_t<Parameters>::WORDS...};
        int word = 0;
        for (size_t before = 0; before <= parameter; before++)
            word += widths[before];
        return word;
    }

    template <typename Result, typename... Parameters, size_t... Index>
    static vmWord_t call(Result (*served)(Parameters...), [[maybe_unused]] const vmWord_t* words,
                         std::index_sequence<Index...>)
    {
        if constexpr (std::is_void_v<Result>) {
            served(vmParameter_t<Parameters>::read(words + firstWord<Parameters...>(Index))...);
            return 0;
        } else {
            return VM_ResultWord(served(vmParameter_t<Parameters>::read(words + firstWord<Parameters...>(Index))...));
        }
    }

    int number;
    anyFunction_t function;
    vmWord_t (*invoke)(anyFunction_t erased, const vmWord_t* words);
};

// A part of a table.
using vmSyscalls_t = std::vector<vmSyscall_t>;

class vmSyscallTable_t {
public:
    // A number that is negative or given twice is a fatal error.
    vmSyscallTable_t(std::initializer_list<vmSyscalls_t> parts);

    // None when no row has the number in word 0.
    std::optional<vmWord_t> serve(const vmWord_t* words) const;

private:
    std::vector<std::optional<vmSyscall_t>> rows; // by number
};

template <typename Lookup, typename Result, typename... Parameters>
auto VM_ForwardThrough(Lookup, Result (**)(Parameters...))
{
    return [](Parameters... parameters) -> Result { return Lookup()()(parameters...); };
}

// A row's function that calls whatever a global function pointer, such as a slot of an export table, holds at the time.
#define VM_FORWARD(slot) VM_ForwardThrough([] { return slot; }, static_cast<std::decay_t<decltype(slot)>*>(nullptr))
