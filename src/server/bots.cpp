/*
 * Holds the bot library's entry points and whether bots are enabled, and uses them to start, run
 * and stop the library and to give bots client slots. SV_BotInitBotLib has to come first, since it
 * fetches the entry points, and SV_ReadBotSwitch must have run before setup or frames do anything.
 * A bot's slot is an ordinary client record whose address type marks it as a bot.
 */
#include "server/bots.h"

#include "core/error.h"
#include "core/print.h"
#include "server/bot_services.h"
#include "server/clients.h"
#include "server/debug_polygons.h"
#include "server/game_module.h"

constexpr int BOT_RATE = 16384;

static struct {
    const botExportTable* library;
    bool enabled;
    bool librarySetUp;
} bots;

void SV_BotInitBotLib()
{
    SV_AllocateDebugPolygons(Cvar_IntOf("bot_maxdebugpolys"));
    // The pointer stays null when the library refuses the exchange, so later code tests it before
    // use.
    bots.library = BotLibExchangeTables(BOTLIB_API_VERSION, SV_BotServices());
}

const botExportTable& SV_BotLibrary()
{
    if (!bots.library)
        Com_RaiseError(ERRLVL_DROP, "SV_BotLibrary: the bot library is not available");
    return *bots.library;
}

bool SV_ScriptFileLine(int handle, vmPointer_t<char> fileName, int32_t* line)
{
    return SV_BotLibrary().Precomp_HandleFileLine(handle, fileName ? fileName.atMost(MAX_VKPATH) : std::span<char>(),
                                                  line);
}

void SV_ReadBotSwitch()
{
    bots.enabled = Cvar_Get("bot_enable", "1", CVF_LATCHED)->integer != 0;
}

bool SV_BotsEnabled()
{
    return bots.enabled;
}

// Answers 0 when bots are disabled, -1 without a library, and otherwise the library's own result.
int SV_BotLibSetup()
{
    if (!bots.enabled)
        return 0;
    if (!bots.library) {
        Com_Print("^1Error: SV_BotLibSetup without SV_BotInitBotLib\n");
        return -1;
    }
    const botError_t result = bots.library->BotLibStartup();
    // A failed start leaves this false, so SV_ShutdownAbandonedBotLib then does nothing.
    bots.librarySetUp = result == BOTERR_NONE;
    return result;
}

int SV_ShutdownBotLib()
{
    bots.librarySetUp = false;
    return bots.library ? static_cast<int>(bots.library->BotLibShutdown()) : -1;
}

void SV_ShutdownAbandonedBotLib()
{
    if (bots.librarySetUp)
        SV_ShutdownBotLib();
}

void SV_RunBotFrame(int32_t time)
{
    if (bots.enabled && sv_gameModule)
        SV_CallGame(GAMEENTRY_BotFrame, time);
}

int SV_BotTakeClientSlot()
{
    const auto client = std::ranges::find(svs.clients, CS_FREE, &serverClient_t::state);
    if (client == svs.clients.end())
        return -1;

    // Clearing rebuilds the whole record, so it must come before the fields are set.
    SV_ClearClient(*client);
    SV_AttachGameEntity(*client);
    client->state = CS_ACTIVE;
    client->lastPacketTime = svs.time;
    client->channel.peerAddress.addrType = ADDR_BOT;
    client->rate = BOT_RATE;
    return SV_SlotOf(*client);
}

void SV_BotFreeClient(int slot)
{
    serverClient_t* client = SV_ClientForNum(slot);
    if (!client)
        Com_RaiseError(ERRLVL_DROP, "SV_BotFreeClient: bad clientNum: %i", slot);

    SV_ReleaseClientResources(*client);
    // A bot's slot is free at once, with no zombie stage.
    client->state = CS_FREE;
    client->name[0] = '\0';
    if (client->gameEntity)
        client->gameEntity->link.serverFlags &= ~SVF_BOTCLIENT;
}

serverClient_t& SV_BotClient(int slot)
{
    serverClient_t* client = SV_ClientForNum(slot);
    if (!client)
        Com_RaiseError(ERRLVL_DROP, "SV_BotClient: bad clientNum: %i", slot);
    return *client;
}

int SV_BotSnapshotEntityNum(int slot, int index)
{
    const sentSnapshot_t& snapshot = SV_BotClient(slot).currentSnapshot();
    if (index < 0 || index >= snapshot.entityCount)
        return -1;
    // With firstEntity 500 and entityCount 12, index 3 reads ring entry 503, and index 12 has
    // already answered -1.
    return SV_SnapshotEntity(snapshot.firstEntity + index).entityNumber;
}

// Reading a command is how a bot acknowledges it, and asking is how it shows that it is alive.
bool SV_BotNextServerCommand(int slot, std::span<char> buffer)
{
    serverClient_t& client = SV_BotClient(slot);
    client.lastPacketTime = svs.time;
    if (client.reliableAcknowledge == client.reliableSequence)
        return false;

    // The acknowledgement moves on before the read: at 4 of 6, command 5 is read, then 6. An empty
    // command is used up too, but answers false.
    const commandText_t& command = client.reliableCommand(++client.reliableAcknowledge);
    if (command.empty())
        return false;
    VK_strncpyz(buffer, command.view());
    return true;
}
