// The client's three blocks of state, which differ in how long they last: cls until the client shuts down, conn for
// one connection, cl for one level. Each begins as all zeros. Main thread only.
#pragma once

#include "client/connection_state.h"
#include "client/key_codes.h"
#include "client/modules/records.h"
#include "core/numeric.h"
#include "filesystem/handle.h"
#include "network/channel.h"
#include "network/protocol.h"
#include "renderer/api.h"

// Powers of two: a counter AND (size - 1) is the slot.
constexpr int INPUT_RING_SIZE = 64;
constexpr int ENTITY_RING_SIZE = 2048;
constexpr int SENT_PACKET_RING_SIZE = 32;

constexpr int JOYSTICK_AXIS_COUNT = 6;

// The latest records of an endless series. Any number names a slot.
template <typename T, int Size>
struct ring_t {
    static_assert((Size & (Size - 1)) == 0);

    T slots[Size];

    T& operator[](int32_t number) { return slots[number & (Size - 1)]; }
    const T& operator[](int32_t number) const { return slots[number & (Size - 1)]; }
};

struct clientStatic_t {
    clConnectionState_t state;
    int32_t catcherBits;           // keyCatcher_t, and whatever else a module stores
    char targetServer[MAX_OSPATH]; // as given to "connect", or the demo's name

    int32_t clientTime; // the sum of all frame times in milliseconds; the modules and the console call it real time
    int32_t frameMsec;
    int32_t framesRun;

    bool rendererUp, soundUp, soundRegOpen, uiUp, cgameUp;

    // Valid while rendererUp is set.
    glDriverConfig_t glInfo;
    rhandle_t charSetShader, whiteShader, consoleShader;

    netAddress_t motdAddress;
    char motdChallenge[16];
    char motdInfo[MAX_STRING_CHARS];
};

// One received snapshot.
struct clSnap_t {
    bool valid; // it could be decoded whole
    int32_t flags;
    int32_t serverTime;
    int32_t messageNum;   // of the message that carried it
    int32_t deltaMessage; // of the snapshot that it was coded against, or -1
    int32_t roundTrip;    // in milliseconds
    std::array<uint8_t, MAX_AREA_MASK_BYTES> areaBits;
    netPlayerState_t playerState;
    int32_t entityCount;
    int32_t firstEntity; // in entityRing
    int32_t lastServerCommand;
};

struct sentPacket_t {
    int32_t cmdCount;
    int32_t cmdTime; // of its last user command, or 0
    int32_t clientTime;
};

struct clientLevel_t {
    int32_t lateFrames; // in a row, past the timeout

    // What the server has sent.
    int32_t levelId;
    gamestateBlock_t levelState;
    char mapFileName[MAX_VKPATH];
    netEntityState_t baselineStates[MAX_ENTITIES];
    clSnap_t snap; // the latest valid one
    bool snapArrived;
    ring_t<clSnap_t, SNAPSHOT_RING_SIZE> snapRing; // by message number
    ring_t<netEntityState_t, ENTITY_RING_SIZE> entityRing;
    int32_t entityRingHead;

    // The server's clock as the client reckons it.
    int32_t serverTime;         // drawn at, and stamped on user commands
    int32_t oldServerTime;      // keeps it from running backward
    int32_t oldFrameServerTime; // of the snapshot that the last frame had
    int32_t serverTimeDelta;    // from clientTime
    bool extrapolatedSnapshot;  // a frame has run up to the latest snapshot

    // Input.
    vec3f_t aimAngles;                        // pitch, yaw and roll in degrees
    int32_t mouseMotionX[2], mouseMotionY[2]; // of this command and the last
    int32_t mouseIndex;                       // which of the two is this command's
    int32_t joystickAxes[JOYSTICK_AXIS_COUNT];
    int32_t moduleCmdValue; // the client game sets these two
    float moduleSensitivity;
    ring_t<inputCmd_t, INPUT_RING_SIZE> cmdRing;
    int32_t cmdCount;                                        // also the number of the newest
    ring_t<sentPacket_t, SENT_PACKET_RING_SIZE> sentPackets; // by the channel's outgoing sequence
};

// Times are on clientTime.
struct clientConnection_t {
    netAddress_t hostAddress;
    int32_t lastRequestTime, requestCount; // of the handshake
    int32_t challengeNum;
    char lastPrint[MAX_STRING_CHARS]; // why a server refused, for the connection screen

    netChannel_t channel;
    int32_t lastSendTime, lastReceiveTime;
    int32_t lastMessageNum; // the sequence of the server's latest message
    int32_t slotNumber;
    int32_t packFeed; // keys the pure checksums and the user commands

    // Reliable commands to the server, and from it.
    int32_t cmdQueued, cmdAcked;
    commandRing_t cmdTexts;
    int32_t serverCmdNum;
    int32_t serverCmdHandedOut; // the last that the client game asked for
    commandRing_t serverCmdTexts;
    char bigConfigText[BIG_STRING_CHARS]; // a config string that arrives in pieces

    // Packs fetched through the channel. One is under way while dlTempPath is not empty.
    fsHandle_t dlHandle;
    char dlTempPath[MAX_OSPATH], dlFinalPath[MAX_OSPATH], dlRemoteName[MAX_OSPATH];
    int32_t dlExpectedBlock, dlBytes, dlTotal;
    char packQueue[MAX_STRING_CHARS];
    bool packsFetched;

    fsHandle_t demoFile;
    char demoName[MAX_VKPATH];
    bool demoRecording, spDemoRecording;
    bool demoWaiting; // for a snapshot that needs no earlier one
    bool demoPlaying;
    bool demoFirstFrameSkipped;
    int32_t timeDemoFrames;
    int32_t timeDemoStart; // on the platform's clock
    int32_t timeDemoBase;  // on the server's
};

inline clientStatic_t cls;
inline clientLevel_t cl;
inline clientConnection_t conn;

// The client's clock wraps; a time taken from it is compared through this.
inline int32_t CL_MsecSince(int32_t time)
{
    return Math_WrapSub(cls.clientTime, time);
}

// Every slot is null before the client starts, after it shuts down, and for a moment during vid_restart.
inline rendererExports_t rendererApi;

inline bool connectedToPure;

// These blocks are too large for a temporary on the stack, which assigning {} may make.
template <typename Block>
void CL_ClearBlock(Block& block)
{
    static_assert(std::is_trivially_copyable_v<Block>);
    std::memset(static_cast<void*>(&block), 0, sizeof block);
}
