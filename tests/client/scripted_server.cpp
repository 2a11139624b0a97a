/*
 * Plays the server's side of a connection. Each frame first takes the waiting packets, whose
 * acknowledgements and commands change the shared state, and then sends at most one message picked
 * by that state: a game state, a download block or a snapshot. Messages after the handshake go
 * through send, which puts the unacknowledged commands before the body and scrambles the whole.
 */
#include "tests/client/scripted_server.h"

#include "network/delta.h"
#include "network/huffman.h"
#include "network/scramble.h"
#include "tests/support/test_message.h"

#include <utility>

void scriptedServer_t::answer(msg_t& msg)
{
    if (oobText(MSG_Contents(msg)) == "getchallenge") {
        peer.sendText("challengeResponse " + std::to_string(CHALLENGE));
    } else if (oobText(MSG_Contents(msg)).starts_with("connect ")) {
        // The first word can be read as it came, but the rest is compressed and has to be expanded
        // before the request is kept.
        Huff_ExpandMessage(msg, OOB_PLAIN_BYTES);
        connectRequest = oobText(MSG_Contents(msg));
        // A request repeated after the channel has taken a packet is answered again, but must not
        // start the sequence numbers anew.
        if (channel.inSequence == 0)
            Netchan_Open(SIDE_SERVER, channel, scriptedNetwork.engineAddress, 0);
        peer.sendText("connectResponse");
    }
}

void scriptedServer_t::runCommand(const std::string& text)
{
    clientCommands.push_back(text);
    if (text.starts_with("download ")) {
        download = text.substr(text.find(' ') + 1);
        nextBlock = 0;
    } else if (text == "nextdl " + std::to_string(nextBlock) && !download.empty()) {
        // An acknowledged block that began at or past the end was the empty last one, which ends
        // the download. For a file of one and a half blocks that is block 2. Any other number than
        // nextBlock is ignored, so a repeated acknowledgement skips nothing.
        if (nextBlock++ * BLOCK_BYTES >= std::ssize(files.at(download)))
            download.clear();
    } else if (text == "stopdl") {
        download.clear();
    } else if (text == "donedl") {
        gamestateDue = true;
    }
}

void scriptedServer_t::parseMoves(msg_t& msg)
{
    // Needs the two acknowledgements of this same message, so parseMessage reads them first.
    const int32_t key = NET_InputCmdKey(FEED, messageAcknowledged, commandRing[commandsAcknowledged]);
    inputCmd_t move{};
    for (int count = MSG_ReadU8(msg); count > 0; count--) {
        // Each move is a change to the one before, and the first to an empty move.
        MSG_ReadInputCmdDeltaKeyed(msg, key, move, move);
        // Moves may arrive more than once: after 10 and 20, a packet with 10, 20 and 30 adds just
        // 30.
        if (moves.empty() || move.cmdTime > moves.back().cmdTime)
            moves.push_back(move);
    }
}

void scriptedServer_t::parseMessage(msg_t& msg)
{
    NET_UnscrambleClientMessage(msg, CHALLENGE, [this](int32_t number) { return commandRing[number]; });
    MSG_SetBitMode(msg);
    const int32_t id = MSG_ReadInt32(msg);
    messageAcknowledged = MSG_ReadInt32(msg);
    commandsAcknowledged = MSG_ReadInt32(msg);
    // A client with another id needs the game state. Once one is sent, it is sent again when the
    // client acknowledges a later message and still has the wrong id, which means that it was
    // lost.
    gamestateDue |= id != ID && (gamestateCount == 0 || messageAcknowledged > gamestateMessage);

    int opcode;
    while ((opcode = MSG_ReadU8(msg)) == clc_reliableCommand) {
        const int32_t number = MSG_ReadInt32(msg);
        // The text is read even if the command is an old one, to get past it. With three commands
        // taken, number 4 is the next to run.
        if (const std::string text = MSG_ReadText(msg); number > std::ssize(clientCommands))
            runCommand(text);
    }
    if (opcode == clc_userMove || opcode == clc_userMoveNoDelta) {
        deltaWanted = opcode == clc_userMove;
        parseMoves(msg);
    }
}

void scriptedServer_t::receive()
{
    while (const auto packet = peer.receive()) {
        testMessage_t msg(*packet, MAX_MESSAGE_BYTES);
        if (NET_IsOOBPacket(*packet))
            answer(msg);
        else if (channel.outSequence != 0 && Netchan_Receive(channel, msg))
            parseMessage(msg);
    }
}

void scriptedServer_t::send(const messageWriter_t& writeBody)
{
    testMessage_t msg;
    MSG_WriteInt32(msg, static_cast<int32_t>(clientCommands.size()));
    // Numbers start at 1, so command n is at index n - 1. With 3 of 5 acknowledged, 4 and 5 go
    // into each message until the client confirms them.
    for (int32_t number = commandsAcknowledged + 1; number <= std::ssize(commands); number++) {
        std::string text = commands[static_cast<size_t>(number - 1)];
        MSG_WriteU8(msg, svc_serverCommand);
        MSG_WriteInt32(msg, number);
        MSG_WriteString(msg, text.c_str());
        std::ranges::replace(text, '%', '.'); // as the client reads it
        // The client's messages are keyed with these texts, and parseMessage and parseMoves look
        // them up here.
        commandRing.store(number, text);
    }
    writeBody(msg);
    MSG_WriteU8(msg, svc_end);

    // Done after the last byte is written and before the transmission, which moves outSequence on.
    NET_ScrambleServerMessage(msg, CHALLENGE, channel.outSequence, clientCommands.empty() ? "" : clientCommands.back());
    peer.sendWith([&] {
        Netchan_Transmit(channel, MSG_Contents(msg));
        // A long message leaves in pieces, and they must be gone before the next message starts.
        while (channel.sendingFragments)
            Netchan_TransmitNextFragment(channel);
    });
}

void scriptedServer_t::writeGamestate(msg_t& msg) const
{
    MSG_WriteU8(msg, svc_gamestate);
    MSG_WriteInt32(msg, static_cast<int32_t>(commands.size()));
    for (const auto& [index, text] : configStrings) {
        MSG_WriteU8(msg, svc_configstring);
        MSG_WriteInt16(msg, index);
        MSG_WriteBigInfoString(msg, text.c_str());
    }
    for (const auto& [number, baseline] : baselines) {
        MSG_WriteU8(msg, svc_baseline);
        MSG_WriteDeltaEntity(msg, nullptr, &baseline, true);
    }
    // Ends the list inside the game state. The one that send writes ends the message.
    MSG_WriteU8(msg, svc_end);
    MSG_WriteInt32(msg, SLOT);
    MSG_WriteInt32(msg, FEED);
}

static const netEntityState_t* entityIn(const std::map<int, netEntityState_t>& entities, int number)
{
    const auto found = entities.find(number);
    return found != entities.end() ? &found->second : nullptr;
}

void scriptedServer_t::writeSnapshot(msg_t& msg, int distance, const scriptedWorld_t* base) const
{
    MSG_WriteU8(msg, svc_snapshot);
    MSG_WriteInt32(msg, world.time);
    MSG_WriteU8(msg, distance);
    MSG_WriteU8(msg, 0); // the flags
    MSG_WriteU8(msg, 0); // the length of the area mask
    MSG_WritePlayerDelta(msg, base ? &base->player : nullptr, world.player);

    for (int number = 0; number < ENTITYNUM_NONE; number++) {
        const netEntityState_t* const before = base ? entityIn(base->entities, number) : nullptr;
        const netEntityState_t* const now = entityIn(world.entities, number);
        // An entity in the base alone is written as removed. A new one starts from its baseline
        // and is written even if equal to it.
        if (before || now)
            MSG_WriteDeltaEntity(msg, before ? before : entityIn(baselines, number), now, !before);
    }
    MSG_WriteBits(msg, ENTITYNUM_NONE, ENTITY_NUMBER_BITS);
}

void scriptedServer_t::writeBlock(msg_t& msg, int number, byteSpan_t bytes, std::optional<int32_t> fileSize)
{
    MSG_WriteU8(msg, svc_download);
    MSG_WriteInt16(msg, number);
    if (fileSize)
        MSG_WriteInt32(msg, *fileSize);
    MSG_WriteInt16(msg, static_cast<int32_t>(bytes.size()));
    MSG_WriteBytes(msg, bytes);
}

// The same block until it is acknowledged.
void scriptedServer_t::sendBlock()
{
    const byteSpan_t file = files.at(download);
    // Past the end this is an empty block, which tells the client that the file is complete.
    const byteSpan_t rest = file.subspan(std::min(static_cast<size_t>(nextBlock) * BLOCK_BYTES, file.size()));
    const int32_t size = announcedSize.value_or(static_cast<int32_t>(file.size()));
    send([&](msg_t& msg) {
        writeBlock(msg, nextBlock, rest.first(std::min<size_t>(rest.size(), BLOCK_BYTES)),
                   nextBlock == 0 ? std::optional(size) : std::nullopt);
    });
}

void scriptedServer_t::sendSnapshot()
{
    const int distance = channel.outSequence - messageAcknowledged;
    // The acknowledged message may have been a game state or a block, which has no world to start
    // from. Then, or when it is too old, the snapshot is written in full with a distance of 0.
    const bool delta = deltaWanted && distance < SNAPSHOT_RING_SIZE - 2 && sentWorlds.contains(messageAcknowledged);
    deltaCount += delta;
    // Stored under the number that this message is about to get, so before send.
    sentWorlds[channel.outSequence] = world;
    send([&](msg_t& msg) {
        writeSnapshot(msg, delta ? distance : 0, delta ? &sentWorlds.at(messageAcknowledged) : nullptr);
    });
}

void scriptedServer_t::frame(int msec)
{
    receive();
    world.time += msec;
    if (!sendsByItself)
        return;

    // A game state goes before a download, and a download before snapshots, which wait for the
    // first game state.
    if (std::exchange(gamestateDue, false)) {
        gamestateCount++;
        gamestateMessage = channel.outSequence;
        send([this](msg_t& msg) { writeGamestate(msg); });
    } else if (!download.empty()) {
        sendBlock();
    } else if (gamestateCount > 0) {
        sendSnapshot();
    }
}
