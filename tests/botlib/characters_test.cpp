/*
 * Loads character files with BotCharacterFromFile and checks what is read back through the handle
 * it returns. The tests go through clamping, blending, the fallback to a default file, reloading,
 * faulty files and reads of the wrong type. Messages are part of the result, and since the host
 * gathers them, a test that compares them exactly has to take the older ones first. A handle of 0
 * means that nothing was loaded.
 */
#include "tests/botlib/mind_fixture.h"

class Characters : public mindFixture_t {
protected:
    std::string textOf(int handle, int index)
    {
        // The text is set beforehand, so that a read which writes nothing can be told from one
        // that gives an empty string.
        char text[32] = "untouched";
        ai.BotCharacteristicText(handle, index, std::span(text));
        return text;
    }
};

TEST_F(Characters, SkillsAreClampedBlendedAndFilledFromTheDefault)
{
    // Skills are clamped to 1 to 5, and NaN counts as 1. Between two blocks, floats are blended by
    // distance: with aim 0 at skill 1 and 0.75 at 4, skill 2 gives 0.75 * (2 - 1) / (4 - 1) =
    // 0.25. Texts and integers are not blended but come from the lower block, so 4.5 still has the
    // name and the integer of 4.
    const struct {
        float skill;
        const char* name;
        float aim;
        int fromDefault;
    } cases[] = {{0.2f, "Ada", 0, 1},
                 {NAN, "Ada", 0, 1},
                 {2, "Ada", 0.25f, 1},
                 {4, "Ada the Great", 0.75f, 4},
                 {4.5f, "Ada the Great", 0.875f, 4},
                 {9, "Nobody", 1, 5}};
    for (const auto& [skill, name, aim, fromDefault] : cases) {
        const int handle = ai.BotCharacterFromFile("ada.c", skill);
        EXPECT_EQ(textOf(handle, 0), name) << skill;
        EXPECT_EQ(ai.BotCharacteristicAsFloat(handle, 1), aim) << skill;
        EXPECT_EQ(ai.BotCharacteristicAsInt(handle, 7), fromDefault) << skill;
        ai.BotReleaseCharacter(handle);
        // Released or not, the same file and skill have to lead back to the same handle.
        EXPECT_EQ(ai.BotCharacterFromFile("ada.c", skill), handle) << skill;
    }

    // A float that only the lower skill has.
    const int blend = ai.BotCharacterFromFile("ada.c", 2.005f);
    botHost.takePrints();
    EXPECT_EQ(ai.BotCharacteristicAsFloat(blend, 3), 0);
    EXPECT_EQ(botHost.takePrints(), "Error: characteristic 3 is not initialized\n");
}

TEST_F(Characters, AMissingSkillComesFromTheDefaultAndThenFromAnyBlock)
{
    put("two.c", "skill 2 { 0 \"Two\" 1 0.5 }");
    EXPECT_EQ(textOf(ai.BotCharacterFromFile("two.c", 5), 0), "Nobody");
    EXPECT_EQ(botHost.takePrints(), "loaded skill 5 from bots/default_c.c\nWarning: couldn't find skill 5 in two.c\n"
                                    "loaded cached default skill 5 from two.c\n");

    // Both ends of the blend are then the same block, of one skill.
    put("bots/default_c.c", "// none");
    // Skill 3 is in neither file, so the block of skill 2 has to serve. With no distance between
    // the two ends, 0.5 has to come through unchanged.
    const int handle = ai.BotCharacterFromFile("two.c", 3);
    EXPECT_THAT(botHost.takePrints(), HasSubstr("loaded skill 2.000000 from two.c\n"));
    EXPECT_EQ(ai.BotCharacteristicAsFloat(handle, 1), 0.5f);
}

TEST_F(Characters, ReloadingReadsAnewAndKeepsNothing)
{
    setReloading(true);
    // One round is loaded and released before measuring, so that memory which outlasts it is not
    // taken for a leak.
    ai.BotReleaseCharacter(ai.BotCharacterFromFile("ada.c", 2));
    const int zoneBytes = Z_Usage().mainBytes;
    const int before = ai.BotCharacterFromFile("ada.c", 2);
    put("ada.c", "skill 1 { 1 3.0 } skill 4 { 1 6.0 }");
    // The first handle is still held and keeps its old values, while the new one blends the new
    // file: 3 + (6 - 3) * (2 - 1) / (4 - 1) = 4.
    const int after = ai.BotCharacterFromFile("ada.c", 2);
    EXPECT_EQ(ai.BotCharacteristicAsFloat(before, 1), 0.25f);
    EXPECT_EQ(ai.BotCharacteristicAsFloat(after, 1), 4);
    ai.BotReleaseCharacter(before);
    ai.BotReleaseCharacter(after);
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);

    // Two handles hold the defaults.
    int loaded = 0;
    // With reloading on, each load takes a handle of its own until 0 says that none is left. The
    // bound of 100 ends the loop if that does not happen.
    while (loaded < 100 && ai.BotCharacterFromFile("ada.c", 1))
        loaded++;
    EXPECT_EQ(loaded, 62);
}

TEST_F(Characters, FaultyFilesGiveNothing)
{
    // With defaults to fall back on, a faulty file would still give a character.
    put("bots/default_c.c", "// none");
    const std::pair<const char*, const char*> cases[] = {
        {"skull 1 { }", "unknown definition skull"},
        {"skill 1 { 1.5 2 }", "expected integer index, found 1.5"},
        {"skill 1 { 80 2 }", "characteristic index out of range [0, 79]"},
        {"skill 1 { 0 \"a long text, which has a block of its own\" 0 2 }", "characteristic 0 already initialized"},
        {"skill 1 { 0 -1 }", "expected integer, float or string, found -"},
    };
    // A file may fail after some of its values were stored, such as the long text in the fourth
    // case, and those have to be freed as well.
    const int zoneBytes = Z_Usage().mainBytes;
    for (const auto& [text, message] : cases) {
        put("bad.c", text);
        EXPECT_EQ(ai.BotCharacterFromFile("bad.c", 1), 0) << text;
        EXPECT_THAT(botHost.takePrints(), AllOf(HasSubstr(message), HasSubstr("couldn't load any skill from bad.c")));
    }
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);

    // The end of the file may stand for the closing brace, and 79 is the highest index.
    put("short.c", "skill 1 { 79 8");
    EXPECT_EQ(ai.BotCharacteristicAsInt(ai.BotCharacterFromFile("short.c", 1), 79), 8);
}

TEST_F(Characters, ReadingConvertsBoundsAndComplains)
{
    const int ada = ai.BotCharacterFromFile("ada.c", 1);
    botHost.takePrints();
    // A float may be read as an integer without a complaint, and so may a value be moved to its
    // bounds.
    EXPECT_EQ(ai.BotCharacteristicAsInt(ada, 3), 1);
    EXPECT_EQ(ai.BotCharacteristicBoundedFloat(ada, 2, 0, 9.5f), 9.5f);
    EXPECT_EQ(ai.BotCharacteristicBoundedInt(ada, 3, 2, 9), 2);
    EXPECT_EQ(botHost.takePrints(), "");

    EXPECT_EQ(ai.BotCharacteristicAsFloat(ada, 0), 0);
    EXPECT_EQ(ai.BotCharacteristicAsInt(ada, 0), 0);
    EXPECT_EQ(textOf(ada, 1), "untouched");
    EXPECT_EQ(ai.BotCharacteristicBoundedFloat(ada, 2, 5, 1), 0);
    EXPECT_EQ(ai.BotCharacteristicBoundedInt(ada, 2, 5, 1), 0);
    EXPECT_EQ(ai.BotCharacteristicBoundedInt(ada, 80, 1, 5), 0);
    // Handle 64 is in range but empty, while 65 is out of range.
    EXPECT_EQ(ai.BotCharacteristicAsInt(65, 1) + ai.BotCharacteristicAsInt(64, 1), 0);
    EXPECT_THAT(botHost.prints,
                testing::StartsWith("Error: characteristic 0 is not a float\n"
                                    "Error: characteristic 0 is not a integer\n"
                                    "Error: characteristic 1 is not a string\n"
                                    "Error: cannot bound characteristic 2 between 5.000000 and 1.000000\n"
                                    "Error: cannot bound characteristic 2 between 5 and 1\n"
                                    "Error: characteristic 80 does not exist\n"));
    // C++ leaves open which side of the sum above is read first, so these two messages are looked
    // for without an order.
    EXPECT_THAT(botHost.prints, AllOf(HasSubstr("Fatal: character handle 65 out of range\n"),
                                      HasSubstr("Fatal: invalid character 64\n")));
}
