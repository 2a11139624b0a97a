/*
 * Carries datagrams between the engine and the test's peers in memory. A sent packet goes to each
 * host that its address reaches, and may be lost, doubled or held back on the way into that host's
 * inbox. The engine's inbox is emptied through the platform's poll hook, one packet event a time,
 * while a peer's waits for receive. Whatever is sent counts as the engine's unless a peer's
 * sendWith is running. Peers sign on in their constructor and off in their destructor.
 */
#include "tests/support/scripted/network.h"

#include "core/error.h"
#include "core/print.h"
#include "network/packet.h"
#include "tests/support/scripted/platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>

constexpr size_t SENT_HISTORY = 512;

// Never destroyed, since a peer may be a global too.
static std::vector<testPeer_t*>& peers()
{
    static auto& list = *new std::vector<testPeer_t*>;
    return list;
}

static const testPeer_t* actingPeer;

static std::optional<netAddress_t> parseDotted(const char* text)
{
    ipBytes_t ip;
    int port = 0;
    if (std::sscanf(text, "%hhu.%hhu.%hhu.%hhu:%d", &ip[0], &ip[1], &ip[2], &ip[3], &port) < 4)
        return std::nullopt;
    return NET_IpAddress(ip, port);
}

netAddress_t ipAddress(std::string_view text)
{
    // The view need not end in a zero byte, which sscanf needs, hence the copy.
    return parseDotted(std::string(text).c_str()).value();
}

std::string oobText(byteSpan_t packet)
{
    return NET_IsOOBPacket(packet) ? std::string(packet.begin() + OOB_MARKER_BYTES, packet.end()) : "";
}

bytes_t oobPacket(std::string_view text)
{
    return toBytes(std::string(OOB_MARKER_BYTES, '\xFF').append(text));
}

static bool happens(float chance)
{
    // The chance is tested first, so a mishap that is switched off draws no random number and does
    // not shift the sequence for the others.
    return chance > 0 && scriptedNetwork.random.nextFraction() <= chance;
}

static void deliver(inbox_t& inbox, const datagram_t& datagram)
{
    if (happens(scriptedNetwork.loss))
        return;
    // Loss is decided once for the datagram, but reordering for each copy, so one of two copies
    // may be held back while the other arrives.
    for (int copies = happens(scriptedNetwork.duplication) ? 2 : 1; copies > 0; --copies) {
        if (happens(scriptedNetwork.reordering)) {
            inbox.delayed.push_back(datagram);
        } else {
            // What was held goes in behind this one: with A delayed and B not, the inbox gets B,
            // then A. A held datagram with no successor stays held.
            inbox.arrived.push_back(datagram);
            std::ranges::move(std::exchange(inbox.delayed, {}), std::back_inserter(inbox.arrived));
        }
    }
}

static bool reaches(const datagram_t& datagram, const netAddress_t& host)
{
    const netAddress_t& to = datagram.to;
    if (to.addrType != ADDR_BROADCAST && to.addrType != ADDR_BROADCAST_IPX)
        return NET_CompareAdr(to, host);
    // A broadcast reaches hosts of its own address family that listen on its port, except the
    // sender.
    return host.addrType == (to.addrType == ADDR_BROADCAST ? ADDR_IP : ADDR_IPX) && host.netPort == to.netPort &&
           !NET_CompareAdr(host, datagram.from);
}

static void route(const datagram_t& datagram)
{
    // A broadcast can reach the engine and several peers, and each delivery draws its own mishaps.
    if (reaches(datagram, scriptedNetwork.engineAddress))
        deliver(scriptedNetwork.engineInbox, datagram);
    for (testPeer_t* peer : peers()) {
        if (reaches(datagram, peer->address))
            deliver(peer->inbox, datagram);
    }
}

static std::optional<datagram_t> takeOldest(inbox_t& inbox)
{
    if (inbox.arrived.empty())
        return std::nullopt;
    datagram_t datagram = std::move(inbox.arrived.front());
    inbox.arrived.pop_front();
    return datagram;
}

// Like the real sockets: one datagram at a time, and none that fills the receive buffer.
static void queuePacketEvent()
{
    while (const auto datagram = takeOldest(scriptedNetwork.engineInbox)) {
        if (datagram->bytes.size() >= MAX_MESSAGE_BYTES)
            continue;
        // The event's data is the sender's address as raw bytes with the packet directly behind
        // it.
        std::string data(reinterpret_cast<const char*>(&datagram->from), sizeof datagram->from);
        data.append(datagram->bytes.begin(), datagram->bytes.end());
        scripted.queueEvent(CE_PACKET, 0, 0, data);
        return;
    }
}

// Initialised for the side effect of installing the hook. The inline variable scripted is defined
// earlier in this translation unit, so it is constructed before the assignment.
[[maybe_unused]] static const bool pluggedIn = (scripted.pollDevices = queuePacketEvent, true);

testPeer_t::testPeer_t(const netAddress_t& ownAddress) : address(ownAddress)
{
    peers().push_back(this);
}

testPeer_t::~testPeer_t()
{
    std::erase(peers(), this);
}

void testPeer_t::send(byteSpan_t packet) const
{
    // Does not pass through Sys_SendPacket, so the engine's counters and history do not see it.
    route({address, scriptedNetwork.engineAddress, {packet.begin(), packet.end()}});
}

void testPeer_t::sendWith(const std::function<void()>& action) const
{
    // The destructor puts the previous peer back even if the action throws, and nested calls
    // return to the outer peer.
    struct restorer_t {
        const testPeer_t* previous;
        ~restorer_t() { actingPeer = previous; }
    } const restorer{std::exchange(actingPeer, this)};
    action();
}

std::optional<bytes_t> testPeer_t::receive()
{
    auto datagram = takeOldest(inbox);
    return datagram ? std::optional(std::move(datagram->bytes)) : std::nullopt;
}

std::string testPeer_t::receiveText()
{
    return oobText(receive().value_or(bytes_t{}));
}

void Sys_SendPacket(byteSpan_t packet, const netAddress_t& to)
{
    // Relies on the order of the address types: those that can be sent to lie between these two.
    if (to.addrType < ADDR_BROADCAST || to.addrType > ADDR_BROADCAST_IPX)
        Com_RaiseError(ERRLVL_FATAL, "Sys_SendPacket: bad address type");
    if (actingPeer) {
        route({actingPeer->address, to, {packet.begin(), packet.end()}});
        return;
    }

    scriptedNetwork_t& network = scriptedNetwork;
    ++network.sentCount;
    network.sentBytes += std::ssize(packet);
    if (network.countOnly)
        return;
    if (network.sent.size() >= SENT_HISTORY)
        network.sent.pop_front();
    network.sent.push_back({network.engineAddress, to, {packet.begin(), packet.end()}});
    // Recorded before it is routed, since deliver may drop it and the history keeps lost datagrams
    // too.
    route(network.sent.back());
}

std::optional<netAddress_t> Sys_ResolveAddress(const char* host)
{
    if (const auto dotted = parseDotted(host))
        return dotted;
    ++scriptedNetwork.nameLookups;
    const auto found = scriptedNetwork.hosts.find(host);
    if (found == scriptedNetwork.hosts.end())
        return std::nullopt;
    netAddress_t address = found->second;
    // The caller gets port 0 even if the test registered the host with one; a dotted address above
    // keeps its port.
    address.netPort = 0;
    return address;
}

bool Sys_OnLocalNetwork(const netAddress_t& address)
{
    if (address.addrType == ADDR_IP)
        return scriptedNetwork.peersAreLocal;
    return address.addrType == ADDR_LOOPBACK || address.addrType == ADDR_IPX;
}

void Sys_PrintLocalAddresses()
{
    const ipBytes_t& ip = scriptedNetwork.engineAddress.ipBytes;
    Com_Print("IP: %i.%i.%i.%i\n", ip[0], ip[1], ip[2], ip[3]);
}

void NET_SleepStub(int msec)
{
    scriptedNetwork.sleptMsec += msec;
}
