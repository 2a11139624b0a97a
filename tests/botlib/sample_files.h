// One small file of each kind that the bots' minds read, and a map with some items.
#pragma once

#include "tests/botlib/bay.h"
#include "tests/support/scripted/engine.h"

// Below botfiles/. Entry 0 of an inventory is health, and entry 1 is rockets.
inline constexpr std::pair<const char*, const char*> SAMPLE_BOT_FILES[] = {
    {"items.c", R"(
        #define BOX mins {-15, -15, -15} maxs {15, 15, 15}
        iteminfo "item_health" { name "Health" modelindex 1 respawntime 4 BOX }
        iteminfo "item_armor" { name "Armor" modelindex 2 respawntime 25 BOX }
        iteminfo "item_botroam" { name "Roam" BOX }
        iteminfo "item_junk" { name "Junk" modelindex 3 BOX })"},
    {"weapons.c", R"(
        projectileinfo { name "bullet" damage 7 }
        projectileinfo { flags 3 gravity 0.5 name "rocket" model "r.md3" damage 100 bouncestop 2 }
        weaponinfo { number 2 name "Gun" projectile "bullet" }
        weaponinfo { number 5 name "Launcher" projectile "rocket" speed 900 offset {1, -2, 3} spindown 4 })"},
    {"item_weights.c", R"(
        weight "item_health" { switch (0) { case 50: return 100; default: return 10; } }
        weight "item_armor" return 200;
        weight "item_botroam" return balance(1000, 1000, 1000);)"},
    {"weapon_weights.c", R"(
        weight "Gun" return 20;
        weight "Launcher" switch (1) { case 1: return 0; case 2: return 20; default: { return 90; } })"},
    {"ada.c", R"(
        skill 1 { 0 "Ada" 1 0.0 2 10 3 1.5 }
        skill 4 { 0 "Ada the Great" 1 0.75 2 40 }
        skill 5 { 1 1.0 })"},
    {"bots/default_c.c", "skill 1 { 7 1 } skill 4 { 7 4 } skill 5 { 7 5 0 \"Nobody\" }"},
    {"syn.c", R"(
        1 { [("you", 1), ("u", 0)] [("rocket launcher", 1), ("rl", 0), ("launcher", 0)] }
        2 { [("hello", 0), ("howdy", 1)] })"},
    {"rnd.c", R"(FRIEND = { "pal"; } GREETING = { "hello ", FRIEND; } NOTHING = { })"},
    {"match.c", R"(
        1 { "chat ", 0, " ", 1 = (1, 0); }
        2 { 0, " was " | " got ", "shot" | "", " by ", 1 = (2, 7); "go" = (3, 0); })"},
    {"rchat.c", R"(
        [("i like ", 0)] = 5 { "who does not like ", 0, "?"; }
        ["hi", &name, !"bye"] = 3 { GREETING, " ", 7; })"},
    {"ada_chat.c", R"(
        chat "other" { type "enter" { "wrong"; } }
        chat "Ada" { type "enter" { GREETING, ", ~~i am ", 0, "~"; } type "taunt" { "a"; "b"; "c"; } type "mute" { }
                     type "all" { 0, 1, 2, 3, 4, 5, 6, 7; } })"},
};

// The names are relative, so "bots/default_c.c" ends up as botfiles/bots/default_c.c. Call this
// before the library reads its files.
inline void putSampleBotFiles(const testEngine_t& engine)
{
    // The files depend on each other by name. GREETING in rchat.c and ada_chat.c is defined in
    // rnd.c, where it uses FRIEND in turn. The item weights repeat the class names of items.c, and
    // the weapon weights the names "Gun" and "Launcher" of weapons.c. Rename such an entry in one
    // file, and it has to change in the others too; "item_junk" alone has no weight.
    for (const auto& [name, text] : SAMPLE_BOT_FILES)
        engine.putFile(std::string("botfiles/") + name, text);
}

// A flat bay of four areas in a row, 1 to 4, with health (item 1) in the second and armor (item 2) in the last.
inline const navigationOptions_t ITEM_BAY_AREAS = {.extraCuts = {{{128, 256, 384}}}};

// The numbering of the areas holds only with the cuts of ITEM_BAY_AREAS at 128, 256 and 384.
// Health at 192 then falls between the first two cuts, in area 2, and armor at 448 beyond the
// last, in area 4. The camps at 64 and 320 take areas 1 and 3.
inline mapDescription_t itemBay()
{
    // The builder works on this map by reference. One camp names its range and wait and the other
    // leaves both out, so that given and absent values are both covered.
    mapDescription_t map;
    bayBuilder_t(map)
        .entityAt(192, 40, {{"classname", "item_health"}})
        .entityAt(448, 40, {{"classname", "item_armor"}})
        .entityAt(64, 32, {{"classname", "info_camp"}, {"range", "12.5"}, {"wait", "3"}})
        .entityAt(320, 32, {{"classname", "info_camp"}})
        .entityAt(448, 32, {{"classname", "target_location"}, {"message", "Far End"}});
    return map;
}
