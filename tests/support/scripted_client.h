// A game client that is nothing but its protocol, for driving a server over any kind of link. It has a channel of its
// own, so that many can live in one process, and needs the engine's coding functions but no running engine.
// Whatever a server must never send makes it throw std::runtime_error.
//
//     scriptedClient_t client(link);
//     while (client.phase != scriptedClient_t::ACTIVE) { client.frame(); /* let the server run */ }
//     client.command("say hello");
#pragma once

#include "network/message.h"
#include "network/protocol.h"
#include "network/state.h"
#include "tools/common/bytes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

struct packetLink_t {
    std::function<void(byteSpan_t packet)> send;
    std::function<std::optional<bytes_t>()> receive; // none when nothing waits
};

struct receivedSnapshot_t {
    int32_t message = 0; // 0 for none
    int32_t serverTime = 0;
    int deltaDistance = 0;
    int flags = 0;
    bytes_t areaBits;
    netPlayerState_t player{};
    std::map<int, netEntityState_t> entities;

    std::vector<int> entityNumbers() const;
};

class scriptedClient_t {
public:
    enum phase_t {
        DROPPED,
        ASKING, // for a challenge
        CONNECTING,
        CONNECTED, // waits for a gamestate
        LOADING,   // has one, and sends no moves
        PRIMED,    // sends moves
        ACTIVE,    // has had a snapshot that says so
    };

    explicit scriptedClient_t(packetLink_t packetLink) : link(std::move(packetLink)) {}

    // Takes in all that waits, then sends what the phase calls for: a request, or a message with one new move.
    void frame(int msec = 50);
    void receive();
    void send(int msec = 50);

    void command(std::string text) { commands.push_back(std::move(text)); }
    bool allCommandsAcknowledged() const { return commandsAcknowledged == std::ssize(commands); }

    // Stays in LOADING until the file has come and, asked for by "donedl", another gamestate.
    void download(const std::string& name);

    // Leaves LOADING, with the pack report if there is one.
    void enter();

    // The head of a message, then whatever the writer adds; it is ended and scrambled like any other.
    void sendMessage(const std::function<void(msg_t&)>& writeBody);

    // What a test may choose.
    std::string userinfo = "\\name\\player\\rate\\90000\\snaps\\20";
    int vkport = 4242;
    bool entersByItself = true;
    std::function<std::string(int32_t checksumFeed)> packReport; // the words of "cp" after the server's identifier
    inputCmd_t input{};                                          // each new move, but for its time
    size_t movesPerMessage = 3;
    bool wantsDelta = true;
    std::function<void(const receivedSnapshot_t&)> onSnapshot;

    // What the server has said.
    phase_t phase = ASKING;
    std::string lastReply; // connectionless
    std::string dropCommand;
    int gamestateCount = 0, fragmentCount = 0;
    int slot = -1;
    std::map<int, std::string> configStrings;
    std::map<int, netEntityState_t> baselines;
    std::vector<std::string> serverCommands; // each once, in order
    receivedSnapshot_t snapshot;             // the latest
    int snapshotCount = 0;
    bytes_t downloaded;
    bool downloadComplete = false;
    std::string downloadError;

    // What the client's messages are made from; a test may falsify it.
    int32_t challenge = 0, checksumFeed = 0, serverId = 0, lastMessage = 0, lastServerCommand = 0;
    int32_t outSequence = 1;
    std::optional<int32_t> nextBlock; // while downloading
    std::vector<inputCmd_t> moves;    // all that were made

private:
    void handleReply(const std::string& text);
    std::optional<bytes_t> reassemble(const bytes_t& packet);
    void parseMessage(bytes_t& payload);
    void parseServerCommand(msg_t& msg);
    void setConfigString(int index, const std::string& text);
    void parseGamestate(msg_t& msg);
    void parseSnapshot(msg_t& msg);
    void parseDownload(msg_t& msg);
    void sendConnect() const;
    void writeMoves(msg_t& msg) const;
    void transmit(byteSpan_t message);

    packetLink_t link;
    std::vector<std::string> commands;
    int32_t commandsAcknowledged = 0;
    commandRing_t serverCommandRing{};
    std::string pieces; // of a long config string
    receivedSnapshot_t snapshotRing[SNAPSHOT_RING_SIZE];
    bytes_t assembly;
    int32_t assemblySequence = 0;
    int32_t clock = 0;
};
