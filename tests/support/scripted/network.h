// The network that the tests run the engine on, all in memory. Datagrams for the engine become packet events at its
// next event loop; those for a peer wait until the test takes them.
#pragma once

#include "core/random.h"
#include "network/system.h"
#include "tools/common/bytes.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

// "10.0.0.2:27960" or "10.0.0.2", which has port 0. Throws on any other text.
netAddress_t ipAddress(std::string_view text);

// The text behind the marker of a connectionless packet; empty for any other packet.
std::string oobText(byteSpan_t packet);
bytes_t oobPacket(std::string_view text);

struct datagram_t {
    netAddress_t from, to;
    bytes_t bytes;
};

struct inbox_t {
    std::deque<datagram_t> arrived;
    std::vector<datagram_t> delayed; // they arrive behind the next one that is not
};

// A host beside the engine, on the network for as long as it lives. It also gets the broadcasts to its port.
class testPeer_t {
public:
    explicit testPeer_t(const netAddress_t& ownAddress);
    explicit testPeer_t(std::string_view ownAddress) : testPeer_t(ipAddress(ownAddress)) {}
    testPeer_t(const testPeer_t&) = delete;
    ~testPeer_t();

    // To the engine.
    void send(byteSpan_t packet) const;
    void sendText(std::string_view text) const { send(oobPacket(text)); }

    // What the action sends with the engine's own functions, such as Netchan_Transmit, comes from this peer.
    void sendWith(const std::function<void()>& action) const;

    // The oldest datagram waiting. The second form gives its oobText, or "" when there is none.
    std::optional<bytes_t> receive();
    std::string receiveText();

    netAddress_t address; // may be changed, as a router would
    inbox_t inbox;
};

struct scriptedNetwork_t {
    netAddress_t engineAddress = NET_IpAddress({10, 0, 0, 1}, 27960);
    inbox_t engineInbox;

    // The chance, 0 to 1, of each mishap for each datagram in either direction.
    float loss = 0, duplication = 0, reordering = 0;
    randomSource_t random;

    std::map<std::string, netAddress_t> hosts; // dotted addresses need no entry
    int nameLookups = 0;

    // The answer of Sys_OnLocalNetwork for IP addresses.
    bool peersAreLocal = false;

    // The last few hundred datagrams that the engine sent, lost or not.
    std::deque<datagram_t> sent;
    int64_t sentCount = 0, sentBytes = 0;
    // The engine's datagrams are counted and go nowhere, so sending allocates nothing.
    bool countOnly = false;

    // Asked of NET_SleepStub in all. The clock does not move.
    int64_t sleptMsec = 0;
};

inline scriptedNetwork_t scriptedNetwork;
