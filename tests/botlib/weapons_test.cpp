// The item and weapon files at start-up, and the choice of a weapon.
#include "botlib/ai/weapon_info.h"
#include "tests/botlib/mind_fixture.h"

using Weapons = mindFixture_t;

// Each faulty file is put in place and a start-up tried on it; then a sound library is started,
// filled and shut down. The zone count taken at the top must come back at the end, so one block
// leaked on either path fails the test.
TEST_F(Weapons, AFaultyItemOrWeaponFileFailsTheStartupAndLeaksNothing)
{
    const std::string shot = "projectileinfo { name \"shot\" } ";
    // Counts and numbers sit just past their limits: 257 items against 256, 33 projectiles against
    // 32, and weapon number 32 where 31 is the last. "Shot" does not find "shot", so projectile
    // names are matched by case.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"items.c", "ItemInfo \"a\" { }", "unknown definition ItemInfo"},
        {"items.c", repeated("iteminfo \"a\" { } ", 257), "more than 256 item info defined"},
        {"items.c", "iteminfo \"a\" { colour 1 }", "colour"},
        {"weapons.c", "gun { }", "unknown definition gun in weapons.c"},
        {"weapons.c", repeated(shot, 33), "more than 32 projectiles defined in weapons.c"},
        {"weapons.c", "weaponinfo { number 32 }", "weapon info number 32 out of range in weapons.c"},
        {"weapons.c", "weaponinfo { number -1 }", "weapon info number -1 out of range"},
        {"weapons.c", "weaponinfo { number 3 }", "weapon 3 has no name in weapons.c"},
        {"weapons.c", "weaponinfo { name \"a\" }", "weapon a has no projectile in weapons.c"},
        {"weapons.c", shot + "weaponinfo { name \"a\" projectile \"Shot\" }", "weapon a uses undefined projectile"},
    };
    const int zoneBytes = Z_Usage().mainBytes;
    // The loop never restores items.c, so the weapons.c cases run beside a faulty item file and
    // still expect the weapon error: the weapon file has to be judged first.
    for (const auto& [name, text, message] : cases) {
        put(name, text);
        const bool isItems = name[0] == 'i';
        EXPECT_EQ(bots.BotLibStartup(), isItems ? BOTERR_ITEM_CONFIG : BOTERR_WEAPON_CONFIG) << message;
        EXPECT_THAT(botHost.takePrints(),
                    AllOf(HasSubstr(message), HasSubstr(isItems ? "Fatal: couldn't load item config\n"
                                                                : "Fatal: couldn't load the weapon config\n")));
        EXPECT_EQ(bots.BotStartFrame(1), BOTERR_NOT_SETUP);
    }

    // Whatever the module leaves behind goes too.
    putSampleBotFiles(engine);
    startLibrary();
    for (const bool reloading : {false, true}) {
        // Without reloading, weight files stay cached and shared; with it each load owns its set.
        // The states are never freed here, so shutdown must release both kinds.
        setReloading(reloading);
        EXPECT_NE(ai.BotCharacterFromFile("ada.c", 2), 0);
        EXPECT_EQ(ai.BotChatLoadFile(ai.BotNewChatState(), "ada_chat.c", "ada"), BOTERR_NONE);
        EXPECT_EQ(ai.BotGoalWeightsLoad(ai.BotNewGoalState(0), "item_weights.c"), BOTERR_NONE);
        EXPECT_EQ(ai.BotWeaponWeightsLoad(ai.BotNewWeaponState(), "weapon_weights.c"), BOTERR_NONE);
    }
    bots.BotLibShutdown();
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
}

TEST_F(Weapons, TheHeaviestIsPickedAndOfEqualsTheLowest)
{
    const int state = ai.BotNewWeaponState();
    const auto pick = [&](int32_t rockets) { return ai.BotPickFightWeapon(state, {std::array{100, rockets}}); };
    // Weights cannot be loaded before start-up has read a weapon config to match them with.
    EXPECT_EQ(ai.BotWeaponWeightsLoad(state, "weapon_weights.c"), BOTERR_WEAPON_CONFIG);
    startLibrary();
    EXPECT_EQ(pick(9), 0);

    ASSERT_EQ(ai.BotWeaponWeightsLoad(state, "weapon_weights.c"), BOTERR_NONE);
    // The reset must keep the loaded weights, or the picks below would all be 0.
    ai.BotWeaponStateReset(state);
    EXPECT_EQ(pick(0), 2);
    EXPECT_EQ(pick(1), 2);
    EXPECT_EQ(pick(2), 5);

    // A Gun that weighs 0 is not picked; the answer is 0, as it was with no weights loaded.
    put("pacifist.c", "weight \"Gun\" return 0; weight \"\" return 50;");
    ai.BotWeaponWeightsLoad(state, "pacifist.c");
    EXPECT_EQ(pick(9), 0);
    botHost.takePrints();
    EXPECT_EQ(ai.BotWeaponWeightsLoad(state, "none.c"), BOTERR_WEAPON_WEIGHTS);
    EXPECT_EQ(botHost.prints, "Error: counldn't load none.c\nFatal: couldn't load weapon config none.c\n");
}

TEST_F(Weapons, RecordsAreBoundedByTheLoadedSlots)
{
    // The first projectile named "p" wins, so damage is 1. The second weapon 31 replaces the first
    // whole: level falls back to 0 instead of keeping 4.
    put("weapons.c", R"(projectileinfo { name "p" damage 1 } projectileinfo { name "p" damage 2 }
        weaponinfo { number 31 name "old" level 4 } weaponinfo { number 31 name "new" projectile "p" })");
    startLibrary();
    // Raising the variable after start-up must not widen the bound, so 32 is still refused below.
    bots.BotLibSetVariable("max_weaponinfo", "1000");
    const int state = ai.BotNewWeaponState();
    weaponinfo_t info = {};
    ai.BotWeaponInfoOf(state, 31, &info);
    for (const int weapon : {0, -1, 32})
        ai.BotWeaponInfoOf(state, weapon, &info);
    ai.BotDeleteWeaponState(state);
    // The 1 in the expected message is the deleted state's handle. Refused calls leave info as
    // weapon 31 filled it.
    ai.BotWeaponInfoOf(state, 1, &info);
    EXPECT_EQ(botHost.prints, repeated("Error: weapon number out of range\n", 3) + "Fatal: invalid weapon state 1\n");
    EXPECT_STREQ(info.name, "new");
    EXPECT_EQ(info.level, 0);
    EXPECT_EQ(info.proj.damage, 1);
}
