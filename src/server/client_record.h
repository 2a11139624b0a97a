// The server's record of one client slot. The slot's number is also the client's entity number.
// A record holds no pointer into itself and may be moved as bytes; a cleared one is a free slot.
#pragma once

#include "core/info.h"
#include "filesystem/handle.h"
#include "network/channel.h"
#include "network/protocol.h"
#include "server/game_entity.h"

// In this order: code asks for "at least".
enum clientConnState_t {
    CS_FREE,
    CS_ZOMBIE,    // dropped; keeps its address for a while, so that late packets are recognised
    CS_CONNECTED, // a gamestate is due
    CS_PRIMED,    // the gamestate is sent; waits for the first user command
    CS_ACTIVE,
};

using commandText_t = fixedText_t<MAX_STRING_CHARS>;

constexpr int MAX_PENDING_COMMANDS = COMMAND_RING_SIZE;
constexpr int MAX_NAME_CHARS = 32;
constexpr int DOWNLOAD_WINDOW_BLOCKS = 8;

// What went out with one sequence number.
struct sentSnapshot_t {
    bool wasSent; // whole, so that later snapshots may be coded against it
    int32_t areaBytes;
    uint8_t areaBits[MAX_AREA_MASK_BYTES]; // set for the areas that are hidden
    netPlayerState_t playerState;
    int32_t entityCount;
    int32_t firstEntity; // a running index into the snapshot entity ring
    int32_t sentTime;
    int32_t ackTime; // -1 until acknowledged
};

struct unsentQueueEntry;

// downloadAckedBlock <= downloadSendBlock <= downloadReadBlock <= downloadAckedBlock + DOWNLOAD_WINDOW_BLOCKS
struct clientDownload_t {
    char downloadName[MAX_VKPATH]; // empty for none
    fsHandle_t downloadHandle;     // 0 until the first message after the request
    int32_t downloadSize;
    int32_t downloadBytesRead;
    int32_t downloadAckedBlock; // each of these three is the next one to be
    int32_t downloadReadBlock;
    int32_t downloadSendBlock;
    uint8_t* downloadWindow;                             // one zone block for all the window's blocks
    int32_t downloadBlockLength[DOWNLOAD_WINDOW_BLOCKS]; // 0 for the block that ends the file
    bool downloadEndQueued;
    int32_t downloadLastSend; // or the last acknowledgement
};

struct serverClient_t : clientDownload_t {
    clientConnState_t state;
    char userinfo[MAX_INFO_STRING];
    char name[MAX_NAME_CHARS];
    sharedGameEntity_t* gameEntity; // null until known
    int32_t challenge;

    // Beside the pending commands the ring holds the one last acknowledged, which keys the client's messages, and has
    // room for the farewell to a client that is dropped because it let too many pile up.
    commandText_t reliableCommands[MAX_PENDING_COMMANDS + 2];
    int32_t reliableSequence;    // the newest queued
    int32_t reliableAcknowledge; // the newest that the client has

    int32_t lastCommandSequence; // of the client's commands, the last one run
    commandText_t lastCommandText;
    int32_t floodUntilTime;

    inputCmd_t lastInputCmd;
    bool movesRun; // since the last gamestate; a map restart also makes clients active that are still loading

    int32_t lastAckedMessage;
    int32_t gamestateMessage; // -1 for none
    int32_t deltaBaseMessage; // -1 for none
    sentSnapshot_t sentFrames[SNAPSHOT_RING_SIZE];

    int32_t lastPacketTime;
    int32_t lastConnectTime;
    int32_t nextSnapshotTime;
    int32_t silentFrames;
    int32_t ping;
    int32_t rate;             // bytes a second
    int32_t snapshotInterval; // milliseconds
    bool rateLimited;

    bool pureVerified;
    bool pureReportReceived;

    netChannel_t channel;
    unsentQueueEntry* unsentQueue; // messages that wait for the channel, oldest first

    bool isConnected() const { return state >= CS_CONNECTED; }
    bool isBot() const { return channel.peerAddress.addrType == ADDR_BOT; }
    bool isLoopback() const { return NET_IsLoopbackAddress(channel.peerAddress); }
    bool isDownloading() const { return downloadName[0] != '\0'; }
    bool entityHas(serverFlag_t flag) const { return gameEntity && (gameEntity->link.serverFlags & flag); }

    // To both, any number names an entry.
    sentSnapshot_t& sentFrame(int32_t message) { return sentFrames[message & (SNAPSHOT_RING_SIZE - 1)]; }
    commandText_t& reliableCommand(int32_t sequence)
    {
        return reliableCommands[static_cast<uint32_t>(sequence) % std::size(reliableCommands)];
    }

    sentSnapshot_t& currentSnapshot() { return sentFrame(channel.outSequence); }
};
static_assert(std::is_trivially_copyable_v<serverClient_t>);
