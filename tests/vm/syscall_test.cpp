// The checks between a module's words and a row's parameters.
#include "core/vec3.h"
#include "tests/vm/fixture.h"
#include "vm/shared_calls.h"

using testing::HasSubstr;

constexpr int32_t END = 0x40000; // of the image
// HELLO skips the four dots that the constructor puts at the start of the image. UNTERMINATED is
// the image's last four bytes.
constexpr int32_t HELLO = 4, UNTERMINATED = END - 4;

// The numbers by which the table's rows are called. The last row sits at FORWARDED + 10, so
// FORWARDED itself falls in a gap.
enum { TEXT, OPTIONAL_TEXT, RECORD, OPTIONAL_RECORD, ARRAY, BUFFER, STRIDED, UNTOLD, SET, COPY, STR_COPY, FORWARDED };

static struct {
    int32_t (*slot)(int32_t value);
} exports;

static int32_t sizeOf(auto range)
{
    return static_cast<int32_t>(range.size());
}

class SystemCalls : public Bytecode {
protected:
    SystemCalls()
    {
        VM_Call(load(writeModule(assemble("push:0 return:0"), toBytes("....hello")), VM_INTERPRETED), 0);
        // With no zero byte left before the end of the image, a text that starts here has no
        // terminator.
        std::ranges::fill(vmPointer_t<char>{UNTERMINATED}.array(4), 'x');
    }

    std::string call(const std::array<vmWord_t, VM_SYSCALL_WORDS>& words) const
    {
        // An empty result means that no row has the number, and shows as -999. A fatal error comes
        // back as its message, so one string covers each outcome.
        return outcomeOf([&] { return static_cast<int32_t>(table.serve(words.data()).value_or(-999)); });
    }

    // A row's parameter types decide which checks its words go through. The small functions return
    // the size or presence of what reached them, so a test can see it.
    const vmSyscallTable_t table = {{
        {TEXT, [](std::string_view text) { return sizeOf(text); }},
        {OPTIONAL_TEXT, [](vmOptionalText_t text) { return text != nullptr; }},
        {RECORD, [](vec3f_t&) {}},
        {OPTIONAL_RECORD, [](const vec3f_t* record) { return record != nullptr; }},
        {ARRAY, [](std::span<const vec3f_t> records) { return sizeOf(records); }},
        {BUFFER, [](std::span<char> buffer) { return sizeOf(buffer); }},
        {STRIDED,
         [](vmPointer_t<vec3f_t> first, int count, int stride) { return sizeOf(first.strided(count, stride)); }},
        {UNTOLD, [](vmPointer_t<int32_t> words) { return sizeOf(words.atMost(10)); }},
        {SET, VMSys_MemSet},
        {COPY, VMSys_MemCopy},
        {STR_COPY, VMSys_StrCopy},
        {FORWARDED + 10, VM_FORWARD(exports.slot)},
    }};
};

TEST_F(SystemCalls, EveryAddressIsCheckedWithItsLength)
{
    const std::string passed = "Module test passed ";
    const std::string null = passed + "a null pointer", outside = passed + "a range outside its memory";
    const std::string length = passed + "a bad length", recordSize = passed + "a bad record size";
    // Addresses wrap at the image's size, but null is tested first: END reads the nine characters
    // at address 0, while 0 itself is refused. A record takes 12 bytes, so END - 12 is the last
    // that fits, and -4 wraps to END - 4 and runs over. Strides of 8 and 14 fail as too small and
    // as no multiple of 4. A bounded text copy may read an unterminated source up to its limit: 4
    // bytes pass, 5 do not.
    const struct {
        std::array<vmWord_t, VM_SYSCALL_WORDS> words;
        std::string outcome;
    } cases[] = {
        {{TEXT, HELLO}, "5"},
        {{TEXT, HELLO - END}, "5"},
        {{TEXT, END}, "9"},
        {{TEXT, 0}, null},
        {{TEXT, UNTERMINATED}, passed + "an unterminated text"},
        {{OPTIONAL_TEXT, 0}, "0"},
        {{OPTIONAL_TEXT, UNTERMINATED}, passed + "an unterminated text"},
        {{RECORD, END - 12}, "0"},
        {{RECORD, END - 8}, outside},
        {{RECORD, 0}, null},
        {{RECORD, 6}, passed + "a misaligned record"},
        {{OPTIONAL_RECORD, 0}, "0"},
        {{OPTIONAL_RECORD, -4}, outside},
        {{ARRAY, END - 24, 2}, "2"},
        {{ARRAY, END - 24, 3}, outside},
        {{ARRAY, 4, 0x15555556}, outside}, // 8 bytes, if the product wrapped
        {{ARRAY, 4, -1}, length},
        {{ARRAY, 0, 0}, "0"},
        {{BUFFER, END - 1, 1}, "1"},
        {{BUFFER, 4, 0}, length},
        {{STRIDED, END - 32, 2, 16}, "32"},
        {{STRIDED, 4, 0x10000, 0x10000}, outside},
        {{STRIDED, 4, 2, 8}, recordSize},
        {{STRIDED, 4, 2, 14}, recordSize},
        {{UNTOLD, 4}, "10"},
        {{UNTOLD, END - 12}, "3"},
        {{SET, END - 4, 0, 5}, outside},
        {{COPY, 4, END - 4, 5}, outside},
        {{STR_COPY, 100, UNTERMINATED, 4}, "100"},
        {{STR_COPY, 100, UNTERMINATED, 5}, outside},
        {{FORWARDED}, "-999"},
        {{FORWARDED + 11}, "-999"},
        {{-1}, "-999"},
    };
    for (const auto& [words, outcome] : cases)
        EXPECT_EQ(call(words), outcome) << testing::PrintToString(words);
}

TEST_F(SystemCalls, CopiesMayOverlap)
{
    // END wraps to the first byte of the image, where 0 would count as null. The length is given
    // because the bytes may include zeros.
    const auto start = [] { return std::string(static_cast<char*>(VM_ArgToHostPtr(END)), 10); };
    // Moves the text up by one byte over itself. Copying byte by byte from the front would smear
    // the first h over the rest.
    call({COPY, HELLO + 1, HELLO, 5});
    EXPECT_EQ(start(), "....hhello");
    // Copies "ello" from address 6 to 1 and fills the rest of the 7 bytes with zeros, which
    // overwrite the start of the source. Bytes 8 and 9 keep "lo".
    call({STR_COPY, 1, HELLO + 2, 7});
    EXPECT_EQ(start(), std::string(".ello\0\0\0lo", 10));
}

TEST_F(SystemCalls, AForwardingRowReadsItsSlotAtEachCall)
{
    // Set after the fixture has built its table, so the row must read the slot when called, not
    // when made.
    exports.slot = [](int32_t value) { return -value; };
    EXPECT_EQ(call({FORWARDED + 10, 4}), "-4");
    // Two rows with the same number are fatal when the table is built.
    EXPECT_THAT(fatalText([] { vmSyscallTable_t({{{1, VMSys_Sin}}, {{1, VMSys_Cos}}}); }), HasSubstr("two rows"));
}

TEST_F(SystemCalls, AModuleCanWatchButNotChangeWhatChoosesLibraries)
{
    // The module tries to set, re-register and create protected variables, once under another
    // spelling of the case. The copy must still receive the real value, and the flags must not
    // gain the module's. The ordinary variable shows that setting works otherwise.
    moduleCvar_t copy = {};
    VMSys_CvarSet("FS_BasePath", {"/elsewhere"});
    VMSys_CvarSetNumber("com_blindlyLoadDLLs", 1);
    VMSys_CvarRegister(&copy, "com_blindlyLoadDLLs", "1", CVF_SYSTEMINFO);
    VMSys_CvarRegister(nullptr, "r_glDriver", "mine.dll", 0);
    VMSys_CvarSet("ordinary", {"3"});

    EXPECT_STRNE(Cvar_TextOf("fs_basepath"), "/elsewhere");
    EXPECT_STREQ(copy.string, "0");
    EXPECT_EQ(Cvar_Find("com_blindlyLoadDLLs")->flags, CVF_SETONCE);
    EXPECT_STRNE(Cvar_TextOf("r_glDriver"), "mine.dll");
    EXPECT_EQ(Cvar_IntOf("ordinary"), 3);
}
