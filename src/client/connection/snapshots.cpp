#include "client/connection/snapshots.h"

#include "client/connection/server_message.h"
#include "client/state.h"
#include "core/print.h"
#include "network/delta.h"

#include <algorithm>
#include <utility>

constexpr int32_t UNKNOWN_PING = 999;

// The rest of the ring is room for the entities that the new snapshot adds while the old ones are still being read.
constexpr int32_t MAX_BASE_AGE_ENTITIES = ENTITY_RING_SIZE - 128;

namespace {

// Walks the entities of the snapshot that the new one is coded against.
class baseEntities_t {
public:
    explicit baseEntities_t(const clSnap_t* base)
        : position(base ? base->firstEntity : 0), left(base ? base->entityCount : 0)
    {
    }

    // Above every entity's when none is left.
    int nextNumber() const { return left > 0 ? cl.entityRing[position].entityNumber : MAX_ENTITIES; }

    const netEntityState_t& take()
    {
        left--;
        return cl.entityRing[std::exchange(position, Math_WrapAdd(position, 1))];
    }

private:
    int32_t position, left;
};

} // namespace

static void traceEntity(const msg_t& msg, const char* how, int number)
{
    if (cl_shownet->integer == 3)
        Com_Print("%3i:  %s: %i\n", msg.readOffset, how, number);
}

// Counts the entity at the head of the ring; a removed one is left to be overwritten.
static void keepEntity(clSnap_t& snap)
{
    if (cl.entityRing[cl.entityRingHead].entityNumber == ENTITYNUM_NONE)
        return;
    cl.entityRingHead = Math_WrapAdd(cl.entityRingHead, 1);
    snap.entityCount++;
}

static void CL_ParsePacketEntities(msg_t& msg, const clSnap_t* base, clSnap_t& snap)
{
    snap.firstEntity = cl.entityRingHead;
    baseEntities_t old(base);
    for (;;) {
        const int number = MSG_GetBits(msg, ENTITY_NUMBER_BITS);
        if (MSG_ReadPastEnd(msg))
            Com_RaiseError(ERRLVL_DROP, "CL_ParsePacketEntities: end of message");

        while (old.nextNumber() < number) {
            traceEntity(msg, "unchanged", old.nextNumber());
            cl.entityRing[cl.entityRingHead] = old.take();
            keepEntity(snap);
        }
        if (number == ENTITYNUM_NONE)
            return;

        const bool known = old.nextNumber() == number;
        traceEntity(msg, known ? "delta" : "baseline", number);
        MSG_ReadEntityDelta(msg, known ? old.take() : cl.baselineStates[number], cl.entityRing[cl.entityRingHead],
                            number);
        keepEntity(snap);
    }
}

// Says why not.
static bool isUsableBase(const clSnap_t& base, int32_t wantedMessage)
{
    if (!base.valid)
        Com_Print("Delta from invalid frame (not supposed to happen!).\n");
    else if (base.messageNum != wantedMessage)
        Com_Print("Delta frame too old.\n");
    else if (Math_WrapSub(cl.entityRingHead, base.firstEntity) > MAX_BASE_AGE_ENTITIES)
        Com_Print("Delta parseEntitiesNum too old.\n");
    else
        return true;
    return false;
}

static void parseAreaMask(msg_t& msg, clSnap_t& snap)
{
    const auto length = static_cast<uint8_t>(MSG_ReadU8(msg));
    if (length > snap.areaBits.size())
        Com_RaiseError(ERRLVL_DROP, "CL_ParseSnapshot: Invalid size %d for areamask.", length);
    MSG_ReadBytes(msg, std::span(snap.areaBits).first(length));
}

// Since the newest packet whose user commands the server had all run.
static int32_t measurePing(int32_t commandTime)
{
    for (int age = 1; age <= SENT_PACKET_RING_SIZE; age++) {
        const sentPacket_t& packet = cl.sentPackets[Math_WrapSub(conn.channel.outSequence, age)];
        if (packet.cmdTime <= commandTime)
            return CL_MsecSince(packet.clientTime);
    }
    return UNKNOWN_PING;
}

static void acceptSnapshot(const clSnap_t& snap)
{
    // The slots of the messages that brought none still hold snapshots from a turn of the ring ago.
    const int32_t distance = std::min(Math_WrapSub(snap.messageNum, cl.snap.messageNum), SNAPSHOT_RING_SIZE);
    for (int back = 1; back < distance; back++)
        cl.snapRing[Math_WrapSub(snap.messageNum, back)].valid = false;

    cl.snap = snap;
    cl.snap.roundTrip = measurePing(snap.playerState.commandTime);
    cl.snapRing[snap.messageNum] = cl.snap;
    cl.snapArrived = true;
    if (cl_shownet->integer == 3)
        Com_Print("   snapshot:%i  delta:%i  ping:%i\n", snap.messageNum, snap.deltaMessage, cl.snap.roundTrip);
}

void CL_ParseSnapshot(msg_t& msg)
{
    clSnap_t snap{.messageNum = conn.lastMessageNum, .lastServerCommand = conn.serverCmdNum};
    snap.serverTime = MSG_ReadInt32(msg);
    const int distance = MSG_ReadU8(msg);
    snap.deltaMessage = distance == 0 ? -1 : Math_WrapSub(snap.messageNum, distance);
    snap.flags = MSG_ReadU8(msg);

    const clSnap_t* const base = snap.deltaMessage > 0 ? &cl.snapRing[snap.deltaMessage] : nullptr;
    snap.valid = !base || isUsableBase(*base, snap.deltaMessage);
    if (!base)
        conn.demoWaiting = false;

    parseAreaMask(msg, snap);
    CL_TraceMessage(msg, "playerstate");
    MSG_ReadPlayerDelta(msg, base ? &base->playerState : nullptr, snap.playerState);
    CL_TraceMessage(msg, "packet entities");
    CL_ParsePacketEntities(msg, base, snap);
    if (snap.valid)
        acceptSnapshot(snap);
}
