// The game module: its life, and the way to the two arrays that it shares with the server.
#pragma once

#include "server/state.h"
#include "vm/memory.h"

// Null while none is loaded.
inline vm_t* sv_gameModule;

template <typename... Arguments>
int32_t SV_CallGame(gameEntry_t entry, Arguments... arguments)
{
    return VM_Call(sv_gameModule, entry, arguments...);
}

// SV_FreeGameModule is declared in core/host.h.
void SV_StartGameModule();
void SV_RestartGameModule();

// Asks the module to take the client. The answer is none, or why it will not.
std::optional<commandText_t> SV_OfferClientToGame(const serverClient_t& client, bool firstTime);

vmWord_t SV_GameSystemCall(const vmWord_t* words);
void SV_SetEntityArrays(vmPointer_t<sharedGameEntity_t> entities, int32_t count, int32_t entitySize,
                        vmPointer_t<netPlayerState_t> clients, int32_t clientSize);

// Null for a number outside what the module has declared.
inline sharedGameEntity_t* SV_GameEntityForNum(int number)
{
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(svMap.addressableEntities))
        return nullptr;
    return reinterpret_cast<sharedGameEntity_t*>(svMap.gameEntities + number * svMap.gameEntitySize);
}

// Null until the module has declared its arrays.
netPlayerState_t* SV_GameClientForNum(int slot);

// By the number in the entity's state; a drop error when that names none.
serverEntity_t& SV_SvEntityForGentity(const sharedGameEntity_t* entity);

// Gives an element of the module's array its index for a number.
void SV_CorrectEntityNumber(sharedGameEntity_t& entity);

// Makes the entity of the client's slot its own.
void SV_AttachGameEntity(serverClient_t& client);

int32_t SV_ClientScore(const serverClient_t& client);
