/*
 * Reads and writes a struct through tables that describe its fields. The tables give each field's
 * name, offset and kind, and the reader and writer work from them alone. One test sends a filled
 * struct through both directions and compares the bytes; the other feeds in text that must fail
 * and compares the message.
 */
#include "botlib/script/precompiler.h"
#include "botlib/script/structure.h"
#include "tests/botlib/fixture.h"

namespace {

struct part_t {
    int32_t count;
};

// A new member stays unknown to reader and writer until THING_FIELDS lists it.
struct thing_t {
    char name[FIELD_STRING_SIZE];
    char letter;
    uint8_t byte;
    int32_t number, grade;
    float share;
    float vector[3];
    part_t parts[2];
};

constexpr fieldDesc_t PART_FIELDS[] = {{"count", offsetof(part_t, count), FIELD_INT}};
constexpr structDesc_t PART = {sizeof(part_t), PART_FIELDS};
// After the kind come the array length, the lowest and highest value, and the description of a
// nested struct.
constexpr fieldDesc_t THING_FIELDS[] = {
    {"name", offsetof(thing_t, name), FIELD_STRING},
    {"letter", offsetof(thing_t, letter), FIELD_CHAR},
    {"byte", offsetof(thing_t, byte), FIELD_CHAR | FIELD_UNSIGNED},
    {"number", offsetof(thing_t, number), FIELD_INT},
    {"grade", offsetof(thing_t, grade), FIELD_INT | FIELD_BOUNDED, 0, 1, 10},
    {"share", offsetof(thing_t, share), FIELD_FLOAT | FIELD_BOUNDED, 0, 0.1f, 1},
    {"vector", offsetof(thing_t, vector), FIELD_FLOAT | FIELD_ARRAY, 3},
    {"parts", offsetof(thing_t, parts), FIELD_STRUCT | FIELD_ARRAY, 2, 0, 0, &PART},
};
constexpr structDesc_t THING = {sizeof(thing_t), THING_FIELDS};

} // namespace

using BotStructure = botFixture_t;

static bool readThing(const std::string& text, thing_t& thing)
{
    // The name "t" is what the error messages show as the file.
    return Struct_Read(*Src_Create(Lex_LoadMemory(text, "t"), ""), THING, &thing);
}

TEST_F(BotStructure, ReadsAndWritesEveryKindOfField)
{
    // The text gives only two entries of the vector, so the third must keep its 9.
    thing_t thing = {.vector = {9, 9, 9}};
    ASSERT_TRUE(readThing("{ number -32768 letter 'A' byte 200 grade 10 share 0.1 vector {-2.5, 300} "
                          "parts {{count 1}, {count 2}} name \"" +
                              std::string(90, 'n') + "\" }",
                          thing))
        << botHost.prints;

    const auto path = engine.root() / "written";
    // Binary mode keeps the line ends as the writer puts them on any platform, and closing the
    // file flushes it before it is loaded.
    FILE* const file = std::fopen(path.string().c_str(), "wb");
    EXPECT_TRUE(Struct_Write(file, THING, &thing));
    std::fclose(file);
    // Of the 90 letters, 79 remain, which leaves room for the terminator. Byte 200 is written as a
    // signed char, 200 - 256 = -56.
    EXPECT_EQ(loadFile(path),
              toBytes("{\r\n\tname\t\"" + std::string(79, 'n') +
                      "\"\r\n\tletter\t65\r\n\tbyte\t-56\r\n"
                      "\tnumber\t-32768\r\n\tgrade\t10\r\n\tshare\t0.1\r\n\tvector\t{-2.5,300,9}\r\n"
                      "\tparts\t{\t{\r\n\t\tcount\t1\r\n\t}\r\n,\t{\r\n\t\tcount\t2\r\n\t}\r\n}\r\n}\r\n"));
    EXPECT_EQ(thing.parts[1].count, 2);
}

TEST_F(BotStructure, RefusesWhatDoesNotFit)
{
    // Plain integers are held to 16 bits although the member has 32, and field names are
    // case-sensitive.
    const std::pair<const char*, std::string> cases[] = {
        {"number 1", "expected {, found number"},
        {"{ number 1", "couldn't read expected token"},
        {"{ Number 1 }", "unknown structure field Number"},
        {"{ number 40000 }", "value 40000 out of range [-32768, 32767]"},
        {"{ number 2.5 }", "unexpected float"},
        {"{ number + 1 }", "unexpected punctuation +"},
        {"{ number - x }", "expected number, found x"},
        {"{ letter 200 }", "value 200 out of range [-128, 127]"},
        {"{ byte -1 }", "expected unsigned value, found -"},
        {"{ byte 256 }", "value 256 out of range [0, 255]"},
        {"{ grade 11 }", "value 11 out of range [1, 10]"},
        {"{ share 1.5 }", "float out of range [0.100000, 1.000000]"},
        {"{ share 2 }", "value 2 out of range [0.100000, 1.000000]"},
        {"{ name 1 }", "expected a string, found 1"},
        {"{ vector {1 2} }", "expected a comma, found 2"},
        {"{ vector {1, 2, 3, 4} }", "unknown structure field 4"},
        {"{ parts {{other 1}} }", "unknown structure field other"},
    };
    for (const auto& [text, message] : cases) {
        thing_t thing{};
        EXPECT_FALSE(readThing(text, thing)) << text;
        // Taking the prints also empties them, so each case sees only its own message.
        EXPECT_EQ(botHost.takePrints(), "Error: file t, line 1: " + message + "\n");
    }
}
