/*
 * Loads, restarts and frees the game module, and keeps the server's view of the entity and client
 * arrays that lie in the module's memory. Starting creates the module and runs its init entry; the
 * module declares its arrays through the system call that leads to SV_SetEntityArrays. The lookups
 * then step through raw bytes by the record sizes declared there. Restart and free both run the
 * shutdown entry, then forget the arrays, and only then replace or release the memory.
 */
#include "server/game_module.h"

#include "collision/collision.h"
#include "core/error.h"
#include "core/host.h"
#include "server/bots.h"

constexpr int PERSISTANT_SCORE = 0;

// Whatever points into the module's memory must not outlive it.
static void forgetGameArrays()
{
    // With no addressable entities SV_GameEntityForNum gives null for every number, so code that
    // runs between two modules finds nothing instead of stale memory.
    svMap.gameEntities = svMap.gameClients = nullptr;
    svMap.gameEntityCount = svMap.addressableEntities = 0;
    for (serverClient_t& client : svs.clients)
        client.gameEntity = nullptr;
}

static void SV_InitGameModule(bool restart)
{
    // nextEntityToken moves this cursor on, so each init must set it back to the start of the
    // map's entity text.
    svMap.entityTextCursor = CM_GetEntityString();
    SV_CallGame(GAMEENTRY_Init, svs.time, Com_TimeMsec(), restart);
}

void SV_StartGameModule()
{
    SV_ReadBotSwitch();
    sv_gameModule = VM_Create("vlgame", SV_GameSystemCall, Cvar_IntOf("vm_game"));
    if (!sv_gameModule)
        Com_RaiseError(ERRLVL_FATAL, "VM_Create on game failed");
    SV_InitGameModule(false);
}

void SV_RestartGameModule()
{
    if (!sv_gameModule)
        return;
    SV_CallGame(GAMEENTRY_Shutdown, true);
    forgetGameArrays();
    sv_gameModule = VM_Restart(sv_gameModule);
    if (!sv_gameModule)
        Com_RaiseError(ERRLVL_FATAL, "VM_Restart on game failed");
    SV_InitGameModule(true);
}

void SV_FreeGameModule()
{
    if (!sv_gameModule)
        return;
    SV_CallGame(GAMEENTRY_Shutdown, false);
    SV_ShutdownAbandonedBotLib();
    forgetGameArrays();
    // The global is already null when the destroy begins.
    VM_Destroy(std::exchange(sv_gameModule, nullptr));
}

bool SV_PassCommandToGame()
{
    return svMap.state == SVST_RUNNING && sv_gameModule && SV_CallGame(GAMEENTRY_ConsoleCommand) != 0;
}

std::optional<commandText_t> SV_OfferClientToGame(const serverClient_t& client, bool firstTime)
{
    // Only a null answer lets the client in; an empty text still counts as a refusal.
    const char* refusal =
        VM_CallForText(sv_gameModule, GAMEENTRY_ClientConnect, SV_SlotOf(client), firstTime, client.isBot());
    if (!refusal)
        return std::nullopt;
    return commandText_t(refusal);
}

void SV_SetEntityArrays(vmPointer_t<sharedGameEntity_t> entities, int32_t count, int32_t entitySize,
                        vmPointer_t<netPlayerState_t> clients, int32_t clientSize)
{
    if (count < 0 || count > MAX_ENTITIES)
        Com_RaiseError(ERRLVL_DROP, "SV_SetEntityArrays: bad entity count %i", count);
    // Every client slot needs a record even before the module counts it: a count of 3 with 8 slots
    // makes 8 addressable.
    const int32_t addressable = std::max(count, SV_SlotCount());
    const std::span<uint8_t> entityBytes = entities.strided(addressable, entitySize);
    const std::span<uint8_t> clientBytes = clients.strided(SV_SlotCount(), clientSize);

    svMap.gameEntities = entityBytes.data();
    svMap.gameEntitySize = entitySize;
    svMap.gameEntityCount = count;
    svMap.addressableEntities = addressable;
    svMap.gameClients = clientBytes.data();
    svMap.gameClientSize = clientSize;
    // Clients that were attached still point into the former array. The others stay null until
    // SV_AttachGameEntity.
    for (serverClient_t& client : svs.clients) {
        if (client.gameEntity)
            client.gameEntity = SV_GameEntityForNum(SV_SlotOf(client));
    }
}

netPlayerState_t* SV_GameClientForNum(int slot)
{
    if (!svMap.gameClients)
        return nullptr;
    // Only the missing array is checked, so the slot must be in range.
    return reinterpret_cast<netPlayerState_t*>(svMap.gameClients + slot * svMap.gameClientSize);
}

serverEntity_t& SV_SvEntityForGentity(const sharedGameEntity_t* entity)
{
    if (!entity || entity->state.entityNumber < 0 || entity->state.entityNumber >= MAX_ENTITIES)
        Com_RaiseError(ERRLVL_DROP, "SV_SvEntityForGentity: bad gEnt");
    return svMap.entities[entity->state.entityNumber];
}

void SV_CorrectEntityNumber(sharedGameEntity_t& entity)
{
    if (!svMap.gameEntities || SV_GameEntityForNum(entity.state.entityNumber) == &entity)
        return;
    // An entity 1032 bytes into an array of 516-byte records gets index 2. The division rounds
    // down, so the lookup below must lead back to the same address before the number is written.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(&entity) - reinterpret_cast<uintptr_t>(svMap.gameEntities);
    const auto index = static_cast<int>(offset / static_cast<uintptr_t>(svMap.gameEntitySize));
    if (SV_GameEntityForNum(index) == &entity)
        entity.state.entityNumber = index;
}

void SV_AttachGameEntity(serverClient_t& client)
{
    client.gameEntity = SV_GameEntityForNum(SV_SlotOf(client));
    if (client.gameEntity)
        client.gameEntity->state.entityNumber = SV_SlotOf(client);
}

int32_t SV_ClientScore(const serverClient_t& client)
{
    const netPlayerState_t* player = SV_GameClientForNum(SV_SlotOf(client));
    return player ? player->PS_PERSISTANT[PERSISTANT_SCORE] : 0;
}
