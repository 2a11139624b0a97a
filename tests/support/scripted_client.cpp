/*
 * Plays a client against the server, from the challenge to moves, snapshots and downloads. The
 * phase steers it: connectionless replies lead to CONNECTED, a gamestate to LOADING, enter to
 * PRIMED, and the first active snapshot to ACTIVE; what is sent depends on it. A frame reads all
 * that has arrived before it sends, so the outgoing message acknowledges the newest. Incoming
 * packets are put together from fragments, unscrambled and parsed by opcode, and a server that
 * breaks the protocol causes an exception. Past commands and snapshots are kept because keys and
 * deltas refer back to them.
 */
#include "tests/support/scripted_client.h"

#include "network/channel.h"
#include "network/delta.h"
#include "network/huffman.h"
#include "network/scramble.h"

#include <stdexcept>
#include <utility>

constexpr uint32_t FRAGMENT_BIT = 1u << 31;
const std::string OOB_MARKER(OOB_MARKER_BYTES, '\xFF');

static void require(bool holds, const char* fault)
{
    if (!holds)
        throw std::runtime_error(std::string("the server sent ") + fault);
}

static std::string betweenQuotes(const std::string& text)
{
    // Takes the text from the first quote to the last, so inner quotes survive. Without a quote,
    // npos + 1 is 0 and the whole text comes back.
    const size_t first = text.find('"') + 1;
    return text.substr(first, text.rfind('"') - first);
}

std::vector<int> receivedSnapshot_t::entityNumbers() const
{
    std::vector<int> numbers;
    for (const auto& [number, state] : entities)
        numbers.push_back(number);
    return numbers;
}

void scriptedClient_t::frame(int msec)
{
    receive();
    send(msec);
}

void scriptedClient_t::download(const std::string& name)
{
    command("download " + name);
    downloaded.clear();
    downloadComplete = false;
    downloadError.clear();
    // A value, even 0, marks a download as running, which also keeps parseGamestate from entering
    // by itself.
    nextBlock = 0;
}

void scriptedClient_t::enter()
{
    if (packReport)
        command("cp " + std::to_string(serverId) + " " + packReport(checksumFeed));
    phase = PRIMED;
}

void scriptedClient_t::receive()
{
    while (const std::optional<bytes_t> packet = link.receive()) {
        // A sequenced packet that overtakes the connectResponse is dropped.
        if (NET_IsOOBPacket(*packet))
            handleReply({packet->begin() + OOB_MARKER_BYTES, packet->end()});
        else if (std::optional<bytes_t> payload = phase >= CONNECTED ? reassemble(*packet) : std::nullopt)
            parseMessage(*payload);
    }
}

void scriptedClient_t::handleReply(const std::string& text)
{
    lastReply = text;
    // Replies count only in the phase that waits for them, so a duplicate cannot set the client
    // back.
    if (phase == ASKING && text.starts_with("challengeResponse ")) {
        challenge = std::stoi(text.substr(text.find(' ')));
        phase = CONNECTING;
    } else if (phase == CONNECTING && text == "connectResponse") {
        phase = CONNECTED;
    }
}

std::optional<bytes_t> scriptedClient_t::reassemble(const bytes_t& packet)
{
    byteReader_t reader(packet);
    const auto word = reader.read<uint32_t>();
    // The top bit marks a fragment and the rest is the number: 0x80000005 is a fragment of message
    // 5.
    const auto sequence = static_cast<int32_t>(word & ~FRAGMENT_BIT);
    if (sequence <= lastMessage)
        return std::nullopt;
    if (!(word & FRAGMENT_BIT)) {
        lastMessage = sequence;
        return reader.readArray<uint8_t>(static_cast<int64_t>(reader.remaining()));
    }

    fragmentCount++;
    const auto start = reader.read<uint16_t>(), length = reader.read<uint16_t>();
    // A fragment of another message discards what was gathered of the last one.
    if (std::exchange(assemblySequence, sequence) != sequence)
        assembly.clear();
    // Fragments must come in order. A repeated one is ignored, and after a lost one the rest no
    // longer fits, so the whole message is lost.
    if (start != assembly.size())
        return std::nullopt;
    appendBytes(assembly, reader.readBytes(length));
    require(!reader.failed() && assembly.size() + sizeof sequence <= MAX_MESSAGE_BYTES, "too long a message");
    // A full fragment means that more follows. A message of exactly two fragments' length
    // therefore ends with a third of length 0.
    if (length == FRAGMENT_BYTES)
        return std::nullopt;
    // Set only when the message is whole; any earlier, and the sequence test above would refuse
    // its remaining fragments.
    lastMessage = sequence;
    return std::exchange(assembly, {});
}

void scriptedClient_t::parseMessage(bytes_t& payload)
{
    msg_t msg;
    MSG_InitBuffer(msg, payload);
    msg.usedBytes = msg.capacity;
    // A copy reads ahead without moving msg. The acknowledgement is needed first, since it selects
    // the command that is part of the key.
    msg_t head = msg;
    commandsAcknowledged = MSG_ReadInt32(head);
    require(commandsAcknowledged >= 0 && commandsAcknowledged <= std::ssize(commands), "a wrong acknowledgement");
    // Commands are numbered from 1, so number n is at index n - 1, and 0 means that none has been
    // acknowledged.
    NET_ScrambleServerMessage(msg, challenge, lastMessage,
                              commandsAcknowledged ? commands[static_cast<size_t>(commandsAcknowledged - 1)] : "");

    // Steps over the acknowledgement, which has been read through head.
    MSG_ReadInt32(msg);
    for (int opcode; (opcode = MSG_ReadU8(msg)) != svc_end;) {
        switch (opcode) {
        case svc_nop: break;
        case svc_serverCommand: parseServerCommand(msg); break;
        case svc_gamestate: parseGamestate(msg); break;
        case svc_snapshot: parseSnapshot(msg); break;
        case svc_download: parseDownload(msg); break;
        default: require(false, "an illegible message");
        }
    }
    require(msg.readOffset == msg.usedBytes, "bytes behind the end of a message");
}

void scriptedClient_t::parseServerCommand(msg_t& msg)
{
    const int32_t number = MSG_ReadInt32(msg);
    const std::string text = MSG_ReadText(msg);
    // A command may come again in later messages, so a known number is no fault, while a skipped
    // one is.
    if (number <= lastServerCommand)
        return;
    require(number == lastServerCommand + 1, "commands with a gap");
    // Kept by number because the keys of outgoing messages and moves are made from it.
    serverCommandRing.store(lastServerCommand = number, text);
    serverCommands.push_back(text);

    if (text.starts_with("disconnect")) {
        dropCommand = text;
        phase = DROPPED;
    } else if (text.starts_with("cs ") || text.starts_with("bcs")) {
        // A long string comes in pieces: bcs0 3 "ab", bcs1 3 "cd" and bcs2 3 "ef" set string 3 to
        // abcdef. Only cs and bcs2 complete one.
        const bool continues = text.starts_with("bcs1") || text.starts_with("bcs2");
        pieces = (continues ? pieces : "") + betweenQuotes(text);
        if (text.starts_with("cs ") || text.starts_with("bcs2"))
            setConfigString(std::stoi(text.substr(text.find(' '))), pieces);
    }
}

void scriptedClient_t::setConfigString(int index, const std::string& text)
{
    configStrings[index] = text;
    // Each outgoing message starts with this id, so it has to follow every change of the system
    // info.
    if (const std::string key = "\\sv_serverid\\"; index == CONFIGSTRING_SYSTEMINFO)
        serverId = std::stoi(text.substr(text.find(key) + key.size()));
}

void scriptedClient_t::parseGamestate(msg_t& msg)
{
    configStrings.clear();
    baselines.clear();
    snapshot = {};
    require(MSG_ReadInt32(msg) == lastServerCommand, "a gamestate that skips commands");
    for (int opcode; (opcode = MSG_ReadU8(msg)) != svc_end;) {
        if (opcode == svc_configstring) {
            const int index = MSG_ReadInt16(msg);
            setConfigString(index, MSG_ReadBigInfoString(msg));
        } else {
            require(opcode == svc_baseline, "an illegible gamestate");
            const int number = MSG_GetBits(msg, ENTITY_NUMBER_BITS);
            MSG_ReadEntityDelta(msg, {}, baselines[number], number);
        }
    }
    slot = MSG_ReadInt32(msg);
    checksumFeed = MSG_ReadInt32(msg);
    gamestateCount++;

    // This also sets a playing client back, and its moves stop until it enters again.
    phase = LOADING;
    if (entersByItself && !nextBlock)
        enter();
}

void scriptedClient_t::parseSnapshot(msg_t& msg)
{
    receivedSnapshot_t next{.message = lastMessage, .serverTime = MSG_ReadInt32(msg)};
    next.deltaDistance = MSG_ReadU8(msg);
    next.flags = MSG_ReadU8(msg);
    next.areaBits.resize(static_cast<uint8_t>(MSG_ReadU8(msg)));
    require(next.areaBits.size() <= MAX_AREA_MASK_BYTES, "too many areas");
    MSG_ReadBytes(msg, next.areaBits);

    if (next.deltaDistance) {
        // The mask needs a ring size that is a power of two. Message 70 with distance 3 builds on
        // message 67; the number check catches a slot that holds some other message.
        const receivedSnapshot_t& base = snapshotRing[(lastMessage - next.deltaDistance) & (SNAPSHOT_RING_SIZE - 1)];
        require(base.message == lastMessage - next.deltaDistance, "a delta from a snapshot that never came");
        next.player = base.player;
        next.entities = base.entities;
    }
    MSG_ReadPlayerDelta(msg, &next.player, next.player);
    for (int number, previous = -1; (number = MSG_GetBits(msg, ENTITY_NUMBER_BITS)) != ENTITYNUM_NONE;) {
        // Numbers must rise strictly, starting above -1, so a duplicate fails as well.
        require(!MSG_ReadPastEnd(msg) && std::exchange(previous, number) < number, "entities out of order");
        const auto baseline = baselines.find(number);
        const netEntityState_t unseen = baseline != baselines.end() ? baseline->second : netEntityState_t{};
        // An entity carried over from the base keeps its state; only a new one starts from its
        // baseline, or from an empty state if it has none.
        netEntityState_t& state = next.entities.try_emplace(number, unseen).first->second;
        MSG_ReadEntityDelta(msg, state, state, number);
        // The delta reports a removed entity by this number. The reference is dead after the
        // erase.
        if (state.entityNumber == ENTITYNUM_NONE)
            next.entities.erase(number);
    }

    snapshot = snapshotRing[lastMessage & (SNAPSHOT_RING_SIZE - 1)] = std::move(next);
    snapshotCount++;
    if (phase == PRIMED && !(snapshot.flags & SNAPSHOT_NOT_ACTIVE))
        phase = ACTIVE;
    if (onSnapshot)
        onSnapshot(snapshot);
}

void scriptedClient_t::parseDownload(msg_t& msg)
{
    // The wire has the low 16 bits of a number near the one that is due.
    const int32_t due = nextBlock.value_or(0);
    // With 65537 due and 1 on the wire, the difference of -65536 is 0 in 16 bits, so the block is
    // 65537; a wire value of 0 gives 65536, the one before.
    const int32_t block = due + static_cast<int16_t>(MSG_ReadInt16(msg) - due);
    // Only block 0 has this extra number, so it must not be read for others. A negative one means
    // that an error text follows.
    if (block == 0 && MSG_ReadInt32(msg) < 0) {
        downloadError = MSG_ReadText(msg);
        nextBlock.reset();
        return;
    }
    bytes_t bytes(static_cast<uint16_t>(MSG_ReadInt16(msg)));
    MSG_ReadBytes(msg, bytes);
    // Checked only after the bytes are read, so that parsing goes on behind a block that is
    // repeated or no longer wanted.
    if (block != nextBlock)
        return;

    appendBytes(downloaded, bytes);
    command("nextdl " + std::to_string((*nextBlock)++));
    // An empty block ends the file; it is acknowledged like the others before donedl.
    if (bytes.empty()) {
        downloadComplete = true;
        nextBlock.reset();
        command("donedl");
    }
}

void scriptedClient_t::send(int msec)
{
    // Asked again on each send until the answer changes the phase, so a lost packet only costs
    // time.
    if (phase == ASKING)
        link.send(toBytes(OOB_MARKER + "getchallenge"));
    else if (phase == CONNECTING)
        sendConnect();
    if (phase < CONNECTED)
        return;

    if (phase >= PRIMED) {
        input.cmdTime = clock += msec;
        moves.push_back(input);
    }
    sendMessage([&](msg_t& msg) {
        // Everything unacknowledged goes into each message again: with 3 of 5 acknowledged,
        // commands 4 and 5.
        for (int32_t number = commandsAcknowledged + 1; number <= std::ssize(commands); number++) {
            MSG_WriteU8(msg, clc_reliableCommand);
            MSG_WriteInt32(msg, number);
            MSG_WriteString(msg, commands[static_cast<size_t>(number - 1)].c_str());
        }
        if (phase >= PRIMED)
            writeMoves(msg);
    });
}

void scriptedClient_t::sendConnect() const
{
    bytes_t packet = toBytes(OOB_MARKER + "connect \"\\protocol\\" + std::to_string(PROTOCOL_VERSION) + "\\vkport\\" +
                             std::to_string(vkport) + "\\challenge\\" + std::to_string(challenge) + userinfo + "\"");
    const auto length = static_cast<int32_t>(packet.size());
    // Gives the message its full capacity; the real length is set in usedBytes below.
    packet.resize(MAX_MESSAGE_BYTES);
    msg_t msg;
    MSG_InitBufferOOB(msg, packet);
    msg.usedBytes = length;
    if (Huff_PackMessage(msg, OOB_PLAIN_BYTES))
        link.send(MSG_Contents(msg));
}

void scriptedClient_t::writeMoves(msg_t& msg) const
{
    // Recent moves are repeated, so the server can still get those of a lost packet.
    const std::span<const inputCmd_t> recent = std::span(moves).last(std::min(movesPerMessage, moves.size()));
    // Asks for a delta only if the newest message brought a snapshot, since that is the number
    // acknowledged.
    MSG_WriteU8(msg, wantsDelta && snapshot.message == lastMessage ? clc_userMove : clc_userMoveNoDelta);
    MSG_WriteU8(msg, static_cast<int32_t>(recent.size()));

    const int32_t key = checksumFeed ^ lastMessage ^ Com_StringHash(serverCommandRing[lastServerCommand], 32);
    // The first move is written against an empty one, each later one against its predecessor.
    inputCmd_t previous{};
    for (const inputCmd_t& move : recent)
        MSG_WriteInputCmdDeltaKeyed(msg, key, std::exchange(previous, move), move);
}

void scriptedClient_t::sendMessage(const std::function<void(msg_t&)>& writeBody)
{
    uint8_t buffer[MAX_MESSAGE_BYTES];
    msg_t msg;
    MSG_InitBuffer(msg, buffer);
    for (const int32_t word : {serverId, lastMessage, lastServerCommand})
        MSG_WriteInt32(msg, word);
    writeBody(msg);
    MSG_WriteU8(msg, clc_end);
    // Comes after the last write, as the scrambling has to cover the finished message.
    NET_ScrambleClientMessage(msg, challenge, serverCommandRing);
    transmit(MSG_Contents(msg));
}

void scriptedClient_t::transmit(byteSpan_t message)
{
    const bool inFragments = message.size() >= FRAGMENT_BYTES;
    // The <= yields a closing empty piece when the size is an exact multiple, which tells the
    // receiver that the message is complete. A message below FRAGMENT_BYTES makes a single pass.
    for (size_t start = 0; start <= message.size(); start += FRAGMENT_BYTES) {
        const byteSpan_t piece = message.subspan(start, std::min<size_t>(message.size() - start, FRAGMENT_BYTES));
        bytes_t packet;
        appendRecord(packet, static_cast<uint32_t>(outSequence) | (inFragments ? FRAGMENT_BIT : 0));
        appendRecord(packet, static_cast<uint16_t>(vkport));
        if (inFragments) {
            appendRecord(packet, static_cast<uint16_t>(start));
            appendRecord(packet, static_cast<uint16_t>(piece.size()));
        }
        appendBytes(packet, piece);
        link.send(packet);
    }
    // Counted once per message, since all its fragments share the number.
    outSequence++;
}
