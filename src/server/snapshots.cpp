/*
 * Sends clients their regular messages. SV_SendDueMessages picks the clients whose time has come,
 * and SV_SendSnapshotMessage builds a snapshot, writes it behind the pending commands, adds
 * download blocks and transmits the whole. The entities of all snapshots share one ring in svs,
 * addressed by running indexes. A snapshot is coded against an earlier one as long as that one's
 * entities are still in the ring, and otherwise against the baselines, so ring and baselines must
 * be ready before clients are served.
 */
#include "server/snapshots.h"

#include "core/hunk.h"
#include "core/print.h"
#include "network/delta.h"
#include "server/downloads.h"
#include "server/game_module.h"
#include "server/reliable_commands.h"
#include "server/transmit.h"
#include "server/visibility.h"

// Short of the size of the client's ring of snapshots, so that the base is surely still in it.
constexpr int MAX_DELTA_DISTANCE = SNAPSHOT_RING_SIZE - 4;

void SV_AllocateSnapshotRing()
{
    constexpr int DEDICATED_SHARE = 2048, LISTEN_SHARE = 256;
    // With 8 slots this gives 16384 entities on a dedicated server and 2048 on another.
    const int shares = SV_SlotCount() * (com_dedicated->integer ? DEDICATED_SHARE : LISTEN_SHARE);
    svs.numSnapshotEntities = std::max(shares, MAX_ENTITIES); // a snapshot must not overwrite itself
    svs.snapshotEntityRing =
        Hunk_Array<netEntityState_t>(static_cast<size_t>(svs.numSnapshotEntities), HUNK_HIGH).data();
    svs.nextSnapshotEntities = 0;

    // The running index starts again at 0 and the old ring is gone, so a record left from the last
    // map would point at foreign entities. Marked as unsent, it is refused by findDeltaBase.
    for (serverClient_t& client : svs.clients) {
        for (sentSnapshot_t& record : client.sentFrames) {
            record.wasSent = false;
            record.entityCount = 0;
        }
    }
}

// The number 0 in a baseline says that there is none, so entity 0 cannot have one.
void SV_BuildBaselines()
{
    for (int number = 1; number < svMap.gameEntityCount; number++) {
        // An entity that is not linked now keeps the zeroed baseline of the fresh svMap.
        if (sharedGameEntity_t& entity = *SV_GameEntityForNum(number); entity.link.linked) {
            entity.state.entityNumber = number;
            svMap.entities[number].baseline = entity.state;
        }
    }
}

// Null when the snapshot must stand by itself, as one does that will have to wait for its sequence.
static const sentSnapshot_t* findDeltaBase(serverClient_t& client)
{
    if (client.deltaBaseMessage <= 0 || client.state != CS_ACTIVE || client.channel.sendingFragments)
        return nullptr;

    const int32_t distance = client.channel.outSequence - client.deltaBaseMessage;
    const sentSnapshot_t& base = client.sentFrame(client.deltaBaseMessage);
    // The base is named by the client, so it may lie in the future or too far back. For message 50
    // and base 47 the distance is 3, the number that SV_WriteSnapshot then sends.
    if (distance < 1 || distance > MAX_DELTA_DISTANCE || !base.wasSent) {
        Com_DevPrint("%s: Delta request from out of date packet.\n", client.name);
        return nullptr;
    }
    // Indexes one ring size apart share a place. With 2048 places and 5000 as the next index, a
    // base must start at 2953 or later. Testing its first entity is enough, since that is the
    // first to be overwritten.
    if (base.firstEntity <= svs.nextSnapshotEntities - svs.numSnapshotEntities) {
        Com_DevPrint("%s: Delta request from out of date entities.\n", client.name);
        return nullptr;
    }
    return &base;
}

namespace {

// Walks a snapshot's entities, whose numbers ascend.
class entityCursor_t {
public:
    // Without a snapshot nothing remains, so number() gives END at once and the null pointer is
    // not read.
    explicit entityCursor_t(const sentSnapshot_t* snapshot)
        : state(snapshot ? &SV_SnapshotEntity(snapshot->firstEntity) : nullptr),
          remaining(snapshot ? snapshot->entityCount : 0)
    {
    }

    // Above every entity number, so a list that has run out compares as greater and the merge
    // needs no special case.
    static constexpr int32_t END = MAX_ENTITIES;
    int32_t number() const { return remaining > 0 ? state->entityNumber : END; }

    // Must not be called at END. The pointer wraps by hand because a snapshot may run over the
    // ring's end.
    const netEntityState_t* take()
    {
        const netEntityState_t* taken = state++;
        if (state == svs.snapshotEntityRing + svs.numSnapshotEntities)
            state = svs.snapshotEntityRing;
        remaining--;
        return taken;
    }

private:
    const netEntityState_t* state;
    int32_t remaining;
};

} // namespace

static void SV_WriteSnapshotEntities(const sentSnapshot_t* base, const sentSnapshot_t& current, msg_t& msg)
{
    entityCursor_t before(base), now(&current);
    // Merges two ascending lists. With 3 and 5 before, and 5 and 9 now, 3 is written as removed, 5
    // as a change from its old state, and 9 against its baseline.
    while (before.number() != entityCursor_t::END || now.number() != entityCursor_t::END) {
        const int32_t number = now.number();
        if (before.number() == number)
            MSG_WriteDeltaEntity(msg, before.take(), now.take(), false);
        else if (before.number() > number)
            MSG_WriteDeltaEntity(msg, &svMap.entities[number].baseline, now.take(), true);
        else
            MSG_WriteDeltaEntity(msg, before.take(), nullptr, true);
    }
    // Ends the list for the reader, as no count is sent.
    MSG_WriteBits(msg, ENTITYNUM_NONE, ENTITY_NUMBER_BITS);
}

static void SV_WriteSnapshot(serverClient_t& client, msg_t& msg)
{
    const sentSnapshot_t& snapshot = client.currentSnapshot();
    const sentSnapshot_t* base = findDeltaBase(client);

    MSG_WriteU8(msg, svc_snapshot);
    MSG_WriteInt32(msg, svs.time);
    // A real distance is at least 1, which leaves 0 free to mean that there is no base.
    MSG_WriteU8(msg, base ? client.channel.outSequence - client.deltaBaseMessage : 0);
    MSG_WriteU8(msg, svs.spawnToggleBit | (client.rateLimited ? SNAPSHOT_RATE_LIMITED : 0) |
                         (client.state != CS_ACTIVE ? SNAPSHOT_NOT_ACTIVE : 0));
    MSG_WriteU8(msg, snapshot.areaBytes);
    MSG_WriteBytes(msg, {snapshot.areaBits, static_cast<size_t>(snapshot.areaBytes)});
    MSG_WritePlayerDelta(msg, base ? &base->playerState : nullptr, snapshot.playerState);
    SV_WriteSnapshotEntities(base, snapshot, msg);
    for (int filler = 0; filler < sv_padPackets->integer && !msg.hasOverflowed; filler++)
        MSG_WriteU8(msg, svc_nop);
}

void SV_SendSnapshotMessage(serverClient_t& client)
{
    SV_BuildSnapshot(client);
    if (client.entityHas(SVF_BOTCLIENT))
        return;

    serverMessage_t message(client);
    SV_WriteServerCommands(client, message);
    SV_WriteSnapshot(client, message);
    // A snapshot that did not fit is thrown away with the message, so it must not become a base
    // later. The commands thrown away with it are still pending and go into the next message.
    client.currentSnapshot().wasSent = message.fits();
    if (!message.fits()) {
        SV_WarnOfOverflow(client);
        message.restart(client);
    }
    SV_WriteDownloadBlocks(client, message);
    SV_TransmitClientMessage(message, client);
}

void SV_SendDueMessages()
{
    for (serverClient_t& client : svs.clients) {
        // Only free slots are passed over, so a dropped client whose slot is not yet free can
        // still get its farewell.
        if (client.state == CS_FREE || client.nextSnapshotTime > svs.time)
            continue;
        // A message that is partly out must be finished before a new one is built.
        if (client.channel.sendingFragments)
            SV_TransmitPendingFragment(client);
        else
            SV_SendSnapshotMessage(client);
    }
}
