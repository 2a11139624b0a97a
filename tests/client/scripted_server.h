// A game server that is nothing but its protocol, for one client on the in-memory network. The real server cannot
// play this part: a process that connects to another host stops its own.
#pragma once

#include "network/channel.h"
#include "network/protocol.h"
#include "network/state.h"
#include "tests/support/scripted/network.h"

struct scriptedWorld_t {
    int32_t time = 10000;
    netPlayerState_t player{};
    std::map<int, netEntityState_t> entities;
};

using messageWriter_t = std::function<void(msg_t& msg)>;

class scriptedServer_t {
public:
    static constexpr char ADDRESS[] = "10.0.0.2:27960";
    static constexpr int32_t CHALLENGE = 4711, FEED = 0x1234567, ID = 77, SLOT = 3;
    static constexpr int BLOCK_BYTES = 1000;

    // Takes in all that waits, then sends what is due: the gamestate, a block of a download, or a snapshot.
    void frame(int msec = 50);
    void receive();

    // The acknowledgement and the waiting commands, then whatever the writer adds; ended, scrambled and sent.
    void send(const messageWriter_t& writeBody);

    void command(std::string text) { commands.push_back(std::move(text)); }

    // Each with its opcode. Without a base the snapshot needs no earlier one.
    void writeGamestate(msg_t& msg) const;
    void writeSnapshot(msg_t& msg, int distance = 0, const scriptedWorld_t* base = nullptr) const;
    static void writeBlock(msg_t& msg, int number, byteSpan_t bytes, std::optional<int32_t> fileSize = {});

    // What a test may choose.
    testPeer_t peer{ADDRESS};
    bool sendsByItself = true; // the handshake is answered in any case
    std::map<int, std::string> configStrings = {{CONFIGSTRING_SERVERINFO, "\\mapname\\probe"},
                                                {CONFIGSTRING_SYSTEMINFO, "\\sv_serverid\\77\\sv_cheats\\1"}};
    std::map<int, netEntityState_t> baselines;
    scriptedWorld_t world;
    std::map<std::string, bytes_t> files; // that can be downloaded
    std::optional<int32_t> announcedSize; // in place of a file's own

    // What the client has sent.
    std::string connectRequest;
    std::vector<std::string> clientCommands; // each once, in order
    std::vector<inputCmd_t> moves;           // likewise

    // What it has been sent.
    netChannel_t channel{};
    int gamestateCount = 0, deltaCount = 0;
    std::map<int32_t, scriptedWorld_t> sentWorlds; // by message number

private:
    void answer(msg_t& msg);
    void parseMessage(msg_t& msg);
    void parseMoves(msg_t& msg);
    void runCommand(const std::string& text);
    void sendBlock();
    void sendSnapshot();

    std::vector<std::string> commands;
    commandRing_t commandRing{};
    int32_t commandsAcknowledged = 0, messageAcknowledged = 0, gamestateMessage = 0;
    bool gamestateDue = false, deltaWanted = false;
    std::string download;
    int nextBlock = 0;
};
