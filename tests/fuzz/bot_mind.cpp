// Any bytes as one of the bots' files, which the first byte chooses, or as a line that a bot hears. All that was loaded
// is then used, and the zone must come back, also when the start-up fails.
#include "botlib/aas/travel_flags.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/weapon_info.h"
#include "tests/botlib/host.h"
#include "tests/botlib/sample_files.h"
#include "tests/fuzz/fuzz.h"

// As a choice, the numbers below this one pick a sample file and this number itself stands for a
// line that a bot hears.
constexpr size_t FILE_COUNT = std::size(SAMPLE_BOT_FILES);
// Carried by the first byte beside the choice, so each file can be tried with reloading on and
// off.
constexpr uint8_t RELOADING_BIT = 0x80;
constexpr char USUAL_LINE[] = "i like u, rl and hi Ada";

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    putSampleBotFiles(engine);
    // The map and its navigation are built once here, because no input replaces them.
    const mapDescription_t map = itemBay();
    engine.putFile("maps/bay.bsp", writeMap(map));
    engine.putFile("maps/bay.aas", serializeNavigation(compileNavigation(map, ITEM_BAY_AREAS), 0));
    engine.boot();

    std::vector<bytes_t> seeds;
    // The size is read before the new seed is added, so the first file gets byte 0, the second
    // byte 1, matching the index that run takes from it. The file's text follows that byte.
    for (const auto& [name, text] : SAMPLE_BOT_FILES)
        appendBytes(seeds.emplace_back(1, static_cast<uint8_t>(seeds.size())), toBytes(text));
    for (const char* line : {USUAL_LINE, "Bob was shot by \1rFRIEND\1 ~~"})
        appendBytes(seeds.emplace_back(1, static_cast<uint8_t>(FILE_COUNT)), toBytes(line));
    return seeds;
}

// Sends one line through the whole chat code: it is queued, fetched back, put through the
// synonyms, matched against the templates, and finally used as a variable and as the prompt for
// replies. The state is not freed here; the library's shutdown has to do that, and run checks the
// zone afterwards.
static void chat(const botAiTable& ai, const std::string& line)
{
    const int state = ai.BotNewChatState();
    ai.BotChatSetName(state, "Ada", 0);
    ai.BotChatLoadFile(state, "ada_chat.c", "ada");
    ai.BotChatQueueMessage(state, 0, line.c_str());
    bot_heardmessage_t heard = {};
    ai.BotChatOldestMessage(state, &heard);
    ai.BotApplySynonyms(std::span(heard.message), ~0);
    ai.BotCollapseWhiteSpace(heard.message);

    bot_matchresult_t match = {};
    char variable[MAX_CHAT_CHARS];
    ai.BotMatchTemplates(line.c_str(), &match, ~0);
    ai.BotMatchVariable(&match, 1, std::span(variable));

    // Some variables are null and one is empty, so that chat texts referring to them are tried as
    // well.
    const chatVariables_t variables = {nullptr, variable, line.c_str(), "", "u", nullptr, nullptr, heard.message};
    for (const char* type : {"enter", "taunt", "mute", "all"}) {
        ai.BotPickInitialChat(state, type, ~0, variables);
        ai.BotSendPendingChat(state, 0, CHAT_TO_ALL);
        ai.BotPickReplyChat(state, line.c_str(), ~0, ~0, variables);
        // A pending message must leave room for its terminator, so its length may be at most
        // MAX_CHAT_CHARS - 1.
        if (ai.BotPendingChatLength(state) >= MAX_CHAT_CHARS)
            std::abort();
    }
}

static void choose(const botExportTable& bots)
{
    const botAiTable& ai = bots.ai;
    const int character = ai.BotCharacterFromFile("ada.c", 2.5f);
    // The values are read as integers whatever the file gave them as, and whether or not it
    // defined them.
    for (int index = 0; index < 4; index++)
        ai.BotCharacteristicAsInt(character, index);
    ai.BotReleaseCharacter(character);

    // There are just two entries, while weights from an arbitrary file may ask for a higher index.
    const std::array entries = {20, 1};
    const int weapons = ai.BotNewWeaponState();
    weaponinfo_t info;
    ai.BotWeaponWeightsLoad(weapons, "weapon_weights.c");
    ai.BotWeaponInfoOf(weapons, ai.BotPickFightWeapon(weapons, {entries}), &info);

    const int goals = ai.BotNewGoalState(0), other = ai.BotNewGoalState(1);
    ai.BotGoalWeightsLoad(goals, "item_weights.c");
    // Loads a file meant for weapons, so the two states hold unlike weights when they are mixed
    // below. The first mix passes one state three times, the second passes one of the two twice.
    ai.BotGoalWeightsLoad(other, "weapon_weights.c");
    ai.BotGoalLogicMutate(goals);
    ai.BotGoalLogicInterbreed(goals, goals, goals);
    ai.BotGoalLogicInterbreed(other, goals, other);
    // Time advances with each frame, and the entity is updated before the items are refreshed, so
    // the goal is picked with the item known.
    for (int frame = 1; frame <= 3; frame++) {
        const bot_entityupdate_t item = {.type = 2, .origin = {320, 0, 15}, .modelindex = 1};
        bots.BotStartFrame(static_cast<float>(frame));
        bots.BotUpdateEntity(70, &item);
        ai.BotRefreshEntityItems();
        ai.BotPickLongTermItemGoal(goals, {64, 0, 25}, {entries}, TRAVFL_DEFAULT);
    }
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    if (input.empty())
        return;
    // The top bit is taken off first: 0x83 and 0x03 choose the same file. The remainder can be
    // FILE_COUNT itself, which putChosen must never see, as it would index past the table.
    const size_t chosen = (input[0] & ~RELOADING_BIT) % (FILE_COUNT + 1);
    const std::string text(input.begin() + 1, input.end());
    const auto putChosen = [&](std::string_view contents) {
        const std::string path = std::string("botfiles/") + SAMPLE_BOT_FILES[chosen].first;
        std::filesystem::remove(engine.root() / "basevk" / path); // cheaper than truncating it
        engine.putFile(path, contents);
    };
    if (chosen < FILE_COUNT)
        putChosen(text);

    CM_LoadMap("maps/bay.bsp", false);
    // Measured after the map is loaded and compared before it is unloaded, so the map's own memory
    // does not count as a leak.
    const int zoneBytes = Z_Usage().mainBytes;
    const botExportTable& bots = connectBotLibrary();
    // Set before the start-up, so that the library has both values when it reads its files.
    bots.BotLibSetVariable("bot_reloadcharacters", input[0] & RELOADING_BIT ? "1" : "0");
    bots.BotLibSetVariable("bot_developer", "1");
    if (bots.BotLibStartup() == BOTERR_NONE) {
        // A failed start-up is a fair answer to a damaged file, but the map is the unchanged
        // sample and has to load.
        if (bots.BotLoadMap("bay") != BOTERR_NONE)
            std::abort();
        chat(bots.ai, chosen < FILE_COUNT ? USUAL_LINE : text);
        choose(bots);
    }

    // After a failure the variables stay until a start-up succeeds.
    if (chosen < FILE_COUNT)
        putChosen(SAMPLE_BOT_FILES[chosen].second);
    // BOTERR_NOT_SETUP means that the start-up above failed. A second start-up and shutdown must
    // then both return 0, and only after that can the zone be compared.
    if (bots.BotLibShutdown() == BOTERR_NOT_SETUP && (bots.BotLibStartup() || bots.BotLibShutdown()))
        std::abort();
    if (Z_Usage().mainBytes != zoneBytes)
        std::abort();
    // Map, hunk, host state and collected output are cleared, so that no input depends on the one
    // before it.
    CM_UnloadMap();
    Hunk_Clear();
    botHost = {};
    scripted.takeOutput();
}

FUZZ_TARGET(bot_mind, setUp, run);
