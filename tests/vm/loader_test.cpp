// Creating, restarting and listing modules.
#include "core/cvar.h"
#include "tests/vm/fixture.h"
#include "vm/module.h"

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Adds 1 to the word at address 4 and returns it.
static bytes_t counter(int32_t start, int32_t bssLength = VM_PROGRAM_STACK_SIZE)
{
    // Ten instructions in 34 bytes: six with a four-byte operand and four of a single byte. The
    // tests below rely on both numbers.
    return writeModule(assemble("frame:8 push:4 push:4 read push:1 + write push:4 read return:8"),
                       wordsAsBytes({0, start}), bssLength);
}

// Changes one header field and leaves the code and data as they were, so the header disagrees with
// the file in just that respect.
static bytes_t withHeader(int32_t vmFileHeader_t::*field, int32_t value)
{
    bytes_t file = counter(0);
    auto header = byteReader_t(file).read<vmFileHeader_t>();
    header.*field = value;
    patchRecord(file, 0, header);
    return file;
}

TEST(ModuleFile, HeaderMustDescribeWhatTheFileHolds)
{
    using header_t = vmFileHeader_t;
    // A header of 32 bytes, 34 of code and 8 of data make 74. Code at 41 or data at 67 would end
    // at 75, one byte too far. 35 instructions can't fit in 34 bytes, as each takes at least one.
    // The INT32_MAX lengths would overflow a sum in 32 bits.
    const std::pair<int32_t header_t::*, int32_t> faults[] = {
        {&header_t::magic, 0},
        {&header_t::instructionCount, 0},
        {&header_t::instructionCount, 35},
        {&header_t::codeOffset, -1},
        {&header_t::codeOffset, 41},
        {&header_t::codeLength, 0},
        {&header_t::dataOffset, 67},
        {&header_t::dataLength, -1},
        {&header_t::literalLength, 1},
        {&header_t::literalLength, -4},
        {&header_t::literalLength, INT32_MAX},
        {&header_t::bssLength, -1},
        {&header_t::bssLength, INT32_MAX},
    };
    for (const auto& [field, value] : faults)
        EXPECT_FALSE(VM_ParseFile(withHeader(field, value))) << value;

    // With the 8 data bytes this is exactly 0x20000, a power of two that must not be rounded up
    // further. The 31 bytes are one short of a header.
    const bytes_t good = counter(0, 0x20000 - 8);
    EXPECT_FALSE(VM_ParseFile(std::span(good).first(31)));
    EXPECT_EQ(VM_ParseFile(good)->imageSize, 0x20000u);
}

TEST_F(Bytecode, MalformedFilesAreFatal)
{
    // One byte short, so the header is still plausible but the operand of the last return is cut
    // off. That is found when either engine goes through the code.
    const bytes_t cutShort = withHeader(&vmFileHeader_t::codeLength, 33);
    EXPECT_EQ(fatalText([&] { load(toBytes("not a module"), VM_COMPILED); }), "vm/test.vkm has bad header");
    EXPECT_EQ(fatalText([&] { load(cutShort, VM_INTERPRETED); }), "VM_PrepareInterpreter: pc > header->codeLength");
    EXPECT_EQ(fatalText([&] { load(cutShort, VM_COMPILED); }), "VM_CompileX86: pc > header->codeLength");
}

TEST_F(Bytecode, AFailedLoadLeavesItsSlotFree)
{
    // Half a gigabyte of bss passes the header check and fails in the hunk, after loading has
    // begun. The empty list then shows that no half-made module stays registered.
    EXPECT_THAT(run(counter(0, 1 << 29), VM_INTERPRETED), HasSubstr("Hunk_Alloc"));
    EXPECT_EQ(engine.run("vminfo"), "Registered virtual machines:\n");
    // A native module is looked for as a library first, then as bytecode, whose file name is in
    // lower case.
    EXPECT_EQ(printedBy([] { EXPECT_EQ(VM_Create("Missing", echoCall, VM_NATIVE), nullptr); }),
              "Loading dll file Missing.\nFailed to load dll, looking for vkm.\n"
              "Loading vm file vm/missing.vkm.\nFailed.\n");
    EXPECT_EQ(engine.run("vminfo"), "Registered virtual machines:\n");
}

TEST_F(Bytecode, ThreeSlotsAreFoundByNameAndListed)
{
    for (const char* name : {"vm/a.vkm", "vm/b.vkm", "vm/c.vkm", "vm/d.vkm"})
        engine.putFile(name, counter(0));
    vm_t* const a = VM_Create("a", echoCall, VM_INTERPRETED);
    VM_Create("b", echoCall, VM_INTERPRETED);
    // No library exists for c, so asking for a native module ends in a compiled one.
    EXPECT_THAT(printedBy([] { VM_Create("c", echoCall, VM_NATIVE); }), HasSubstr("VM file c compiled to "));
    // Names match without regard to case, and a loaded module is returned as it is, silently and
    // still interpreted, whatever mode is asked for.
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(VM_Create("A", echoCall, VM_COMPILED), a); }), "");

    VM_Destroy(a);
    // The table has four bytes for each of the 10 instructions. Data and bss together are rounded
    // up to the next power of two, 262144.
    EXPECT_THAT(engine.run("vminfo"), StartsWith("Registered virtual machines:\n"
                                                 "b : interpreted\n"
                                                 "    code length :      34\n"
                                                 "    table length:      40\n"
                                                 "    data length :  262144\n"
                                                 "c : compiled on load\n"));
    // Takes the slot that a gave up, so all three are in use again and the next new name is fatal.
    VM_Create("d", echoCall, VM_COMPILED);
    EXPECT_EQ(fatalText([] { VM_Create("a", echoCall, VM_COMPILED); }), "VM_Create: no free vm_t");
}

TEST_F(Bytecode, RestartReadsOnlyDataOfTheSameSize)
{
    // The count shows which data is in use: 10 + 1 = 11 at first, and 20 + 1 = 21 once the restart
    // has read the new file.
    vm_t* const vm = load(counter(10), VM_COMPILED);
    EXPECT_EQ(VM_Call(vm, 0), 11);
    engine.putFile("vm/test.vkm", counter(20));
    EXPECT_EQ(VM_Restart(vm), vm);
    EXPECT_EQ(VM_Call(vm, 0), 21);

    // The larger bss needs a bigger image than the one allocated, so the restart is refused.
    // Neither this nor the missing file touches the running data, which goes on from 21 to 22.
    engine.putFile("vm/test.vkm", counter(30, 0x40000));
    EXPECT_EQ(dropText([&] { VM_Restart(vm); }), "VM_Restart failed.\n");
    std::filesystem::remove(engine.root() / "basevk/vm/test.vkm");
    EXPECT_EQ(dropText([&] { VM_Restart(vm); }), "VM_Restart failed.\n");
    EXPECT_EQ(VM_Call(vm, 0), 22);
}

// Static because the system call handler below captures nothing.
static vm_t* inner;

// The inner call gives 100 + 1 = 101. The handler then reads address 4 after the inner module is
// gone, which must yield the outer module's 7. Back in the outer code, 0x40000 + 4 has to wrap to
// 4 and give 7 again; with the inner module's larger mask it would not wrap.
TEST_F(Bytecode, TheOuterModuleGoesOnWithItsOwnImageAfterANestedCall)
{
    const auto callInner = [](const vmWord_t*) -> vmWord_t {
        const int32_t first = VM_Call(inner, 0);
        VM_Destroy(inner);
        return first + vmPointer_t<int32_t>{4}.record();
    };
    engine.putFile("vm/inner.vkm", counter(100, 0x100000));
    for (const vmMode_t mode : BYTECODE_MODES) {
        const auto code = assemble("frame:8 push:-1 invoke push:0x40000 push:4 + read + return:8");
        vm_t* const outer = load(writeModule(code, wordsAsBytes({0, 7})), mode, callInner);
        inner = VM_Create("inner", echoCall, VM_COMPILED);
        EXPECT_EQ(VM_Call(outer, 0), 101 + 7 + 7);
    }
}

TEST_F(Bytecode, TheDebugLevelLastsUntilAnInterpretedCall)
{
    VM_SetDebugLevel(1);
    // Compiled comes first because compiled calls leave the level set and print both lines. The
    // first interpreted call clears it, so the second prints nothing.
    for (const vmMode_t mode : {VM_COMPILED, VM_INTERPRETED}) {
        vm_t* const vm = load(counter(0), mode);
        EXPECT_EQ(printedBy([&] { VM_Call(vm, 5), VM_Call(vm, 6); }),
                  mode == VM_COMPILED ? "VM_Call( 5 )\nVM_Call( 6 )\n" : "VM_Call( 5 )\n");
    }
}

TEST_F(Bytecode, SymbolsAreReadForDevelopers)
{
    vm_t* vm = nullptr;
    // Loads a fresh module each time and leaves it in vm, where the checks below look at its
    // symbols.
    const auto loadingText = [&] { return printedBy([&] { VM_Call(vm = load(counter(0), VM_INTERPRETED), 0); }); };
    Cvar_SetForced("developer", "1");
    EXPECT_THAT(loadingText(), HasSubstr("Couldn't load symbol file: vm/test.map\n"));

    // Each entry is a segment, a hexadecimal value and a name, and may run across a line break.
    // The entry of segment 1 is not counted, and the closing "0 4" lacks a name, hence the
    // warning.
    engine.putFile("vm/test.map", "0 0x0002 second\n1 00000003 data\n0 aB\nbeyond 0 4");
    EXPECT_THAT(loadingText(),
                HasSubstr("WARNING: incomplete line at end of file\n2 symbols parsed from vm/test.map\n"));
    // Instruction 2 becomes its byte offset, 10, after two instructions of five bytes. 0xAB lies
    // past the ten instructions and is kept as it stands.
    EXPECT_EQ(vm->symbols->value, 10u);
    EXPECT_EQ(vm->symbols->next->value, 0xABu);

    vm->symbols->profileCount = 2;
    vm->symbols->next->profileCount = 1;
    // Listed by rising count, with percentages cut off: 1 of 3 is 33 and 2 of 3 is 66. Printing
    // also clears the counts, as the second run shows.
    EXPECT_EQ(engine.run("vmprofile"), "33%         1 beyond\n66%         2 second\n            3 total\n");
    EXPECT_EQ(engine.run("vmprofile"), " 0%         0 second\n 0%         0 beyond\n            0 total\n");

    Cvar_SetForced("developer", "0");
    EXPECT_THAT(loadingText(), Not(HasSubstr("symbol")));
    EXPECT_EQ(engine.run("vmprofile"), "");
}
