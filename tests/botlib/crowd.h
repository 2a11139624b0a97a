// A game's part in running as many bots as the library holds: they fetch the items of a flat maze.
#pragma once

#include "botlib/aas/routes.h"
#include "botlib/ai/controls.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/move_records.h"
#include "tests/botlib/host.h"
#include "tests/botlib/maze.h"
#include "tests/botlib/sample_files.h"

// In place of the sample's item weights, so that chance has a say in every choice.
inline void putCrowdWeights(const testEngine_t& engine)
{
    // Has to be in place before a crowd is made, because join loads it. The switch reads inventory
    // slot 0, which join fills from the client number, so the bots differ in their wish for
    // health.
    engine.putFile("botfiles/item_weights.c", R"(
        weight "item_health" switch (0) { case 50: return balance(100, 20, 180); default: return balance(10, 5, 15); }
        weight "item_armor" return balance(60, 20, 100);)");
}

// Each item goes into the map as an entity and into items as the update that runFrame sends, with
// the same origin.
struct itemMaze_t : maze_t {
    int rooms;
    std::vector<bot_entityupdate_t> items;

    // Up to 16 items a room.
    itemMaze_t(const mazeRecipe_t& recipe, int itemCount) : maze_t(recipe), rooms(recipe.roomsAlong * recipe.roomsAlong)
    {
        const auto spacing = static_cast<float>(16 * recipe.tilesAlong);
        for (int item = 0; item < itemCount; item++) {
            // The items go round the rooms, one each, then start on the next place of a 4 by 4
            // grid. With 4 rooms, item 5 is in room 1 at column 1, row 0, which is -0.5, -1.5
            // spacings from the middle.
            const auto column = static_cast<float>(item / rooms % 4), row = static_cast<float>(item / rooms / 4);
            const vec3f_t origin = middle(item % rooms) + vec3f_t{column - 1.5f, row - 1.5f, 0} * spacing;
            map.entities.push_back(
                {{"classname", item % 2 ? "item_armor" : "item_health"}, {"origin", pointText(origin)}});
            items.push_back({.type = 2, .origin = origin, .modelindex = 1 + item % 2});
        }
    }
};

// The bots join when it is made, and leave when it goes.
class crowd_t {
public:
    static constexpr int SIZE = 64;
    static constexpr float FRAME_SECONDS = 0.05f;

    // goals, moves, weapons and chat are handles that the crowd owns. haste scales the speed in
    // walk, and controls hold the input that press fetched last.
    struct bot_t {
        int client, goals, moves, weapons, chat;
        float haste;
        vec3f_t origin;
        int32_t inventory[2];
        int itemsFetched;
        bot_controls_t controls;
    };
    std::vector<bot_t> members;

    // Keeps references, so the exports and the maze must outlive the crowd.
    crowd_t(const botExportTable& exports, const itemMaze_t& itemMaze) : library(exports), maze(itemMaze)
    {
        for (int client = 0; client < SIZE; client++)
            members.push_back(join(client));
    }

    // Has to run before the library shuts down, as it hands the handles back.
    ~crowd_t()
    {
        for (const bot_t& bot : members) {
            ai.BotDeleteGoalState(bot.goals);
            ai.BotDeleteMoveState(bot.moves);
            ai.BotDeleteWeaponState(bot.weapons);
            ai.BotDeleteChatState(bot.chat);
        }
    }

    // Every bot moves in every frame. Besides, they take turns to weigh all the items for a detour.
    void runFrame(int framesBetweenLooks)
    {
        library.BotStartFrame(static_cast<float>(++frame) * FRAME_SECONDS);
        // The bots are entities 0 to 63, so the items follow from 64.
        for (int entity = SIZE; const bot_entityupdate_t& item : maze.items)
            library.BotUpdateEntity(entity++, &item);
        for (const bot_t& bot : members) {
            const bot_entityupdate_t update = {.type = 1, .origin = bot.origin, .mins = BODY.mins, .maxs = BODY.maxs};
            library.BotUpdateEntity(bot.client, &update);
        }
        // Comes after the updates, whose entities it takes in, and before the bots choose among
        // the items.
        ai.BotRefreshEntityItems();
        for (bot_t& bot : members) {
            // framesBetweenLooks must not be 0. With 10, clients 9, 19 and so on to 59 look in
            // frame 1, and 8 to 58 in frame 2. The order matters: press needs the goal, and walk
            // the controls from press.
            press(bot, chooseGoal(bot, (frame + bot.client) % framesBetweenLooks == 0));
            walk(bot);
        }
    }

private:
    static constexpr bounds_t BODY = {{-15, -15, -24}, {15, 15, 32}};
    static constexpr float DETOUR_TIME = 150;

    // Stands before ai, whose initializer reads it.
    const botExportTable& library;
    const botAiTable& ai = library.ai;
    const itemMaze_t& maze;
    int frame = 0;

    // The character goes back at once: the default ones take handles too, so not every bot could keep its own.
    bot_t join(int client) const
    {
        const int character = ai.BotCharacterFromFile("ada.c", 2 + static_cast<float>(client % 6) / 2);
        const bot_t bot = {.client = client,
                           .goals = ai.BotNewGoalState(client),
                           .moves = ai.BotNewMoveState(),
                           .weapons = ai.BotNewWeaponState(),
                           .chat = ai.BotNewChatState(),
                           .haste = ai.BotCharacteristicBoundedFloat(character, 1, 0.5f, 1),
                           .origin = maze.middle(client % maze.rooms),
                           .inventory = {client * 3 % 100, client % 4}};
        ai.BotReleaseCharacter(character);
        ai.BotGoalWeightsLoad(bot.goals, "item_weights.c");
        ai.BotWeaponWeightsLoad(bot.weapons, "weapon_weights.c");
        ai.BotChatLoadFile(bot.chat, "ada_chat.c", "Ada");
        return bot;
    }

    bot_goalinfo_t chooseGoal(bot_t& bot, bool looksAround) const
    {
        // Zeroed because press takes area 0 for no goal.
        bot_goalinfo_t goal = {}, second;
        // Popping a fetched detour brings the long-term goal back to the top.
        if (ai.BotGoalStackTop(bot.goals, goal) && ai.BotGoalTouched(bot.origin, goal)) {
            ai.BotGoalStackPop(bot.goals);
            bot.itemsFetched++;
        }
        if (!ai.BotGoalStackTop(bot.goals, goal)) {
            ai.BotPickLongTermItemGoal(bot.goals, bot.origin, {bot.inventory}, TRAVFL_DEFAULT);
        } else if (looksAround) {
            // Two goals mean that a detour lies on the long-term one. It is taken off and no
            // longer avoided, so that it can be chosen again, and exchange leaves the long-term
            // goal in goal for the new detour to be weighed against. This keeps detours from
            // piling up.
            if (ai.BotGoalStackSecond(bot.goals, second)) {
                ai.BotGoalStackPop(bot.goals);
                ai.BotUnavoidGoal(bot.goals, std::exchange(goal, second).number);
            }
            ai.BotPickNearbyItemGoal(bot.goals, bot.origin, {bot.inventory}, TRAVFL_DEFAULT, &goal, DETOUR_TIME);
        }
        ai.BotGoalStackTop(bot.goals, goal);
        return goal;
    }

    void press(bot_t& bot, const bot_goalinfo_t& goal) const
    {
        const bot_movesetup_t setup = {.origin = bot.origin,
                                       .entitynum = bot.client,
                                       .client = bot.client,
                                       .thinkSeconds = FRAME_SECONDS,
                                       .presencetype = PRES_NORMAL,
                                       .extraMoveFlags = MOVEFL_ONGROUND};
        // Clears the last frame's input, so that it does not carry over into this one.
        library.actions.BotActionResetInput(bot.client);
        ai.BotMoveStateInit(bot.moves, &setup);
        if (bot_moveoutcome_t outcome; goal.areanum)
            ai.BotMoveTowardGoal(&outcome, bot.moves, &goal, TRAVFL_DEFAULT);
        if (vec3f_t target; ai.BotRouteViewTarget(bot.moves, &goal, TRAVFL_DEFAULT, 300, &target))
            library.actions.BotActionView(bot.client, Vec3_ToAngles(target - bot.origin));
        library.actions.BotActionSelectWeapon(bot.client, ai.BotPickFightWeapon(bot.weapons, {bot.inventory}));
        // Comes last, to gather the movement, view and weapon asked for above.
        library.actions.BotActionGetInput(bot.client, FRAME_SECONDS, &bot.controls);
    }

    // One axis at a time, which slides along walls.
    static void walk(bot_t& bot)
    {
        // The second axis starts from where the first ended, so a bot against a wall in x still
        // covers its share in y. The height is left alone, which suits a maze without raised
        // floors.
        for (const int axis : {0, 1}) {
            vec3f_t end = bot.origin;
            // With a moveSpeed of 400 and a haste of 0.5 this is at most 10 units a frame.
            end[axis] += bot.controls.moveDir[axis] * bot.controls.moveSpeed * bot.haste * FRAME_SECONDS;
            bot.origin = CM_TraceBox(bot.origin, end, BODY, WORLD_HANDLE, CONTENTS_SOLID, false).endPos;
        }
    }
};
