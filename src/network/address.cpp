/*
 * Turns text into peer addresses and back, and compares addresses. NET_ParseAddress splits off the
 * port, leaves the host to Sys_ResolveAddress and then sets the port on the result. Both
 * comparisons rest on sameHost and differ only in whether the port counts.
 */
#include "network/address.h"

#include "core/limits.h"
#include "core/print.h"
#include "network/protocol.h"
#include "network/system.h"

bool NET_ParseAddress(std::string_view text, netAddress_t& address)
{
    if (text == "localhost") {
        address = {.addrType = ADDR_LOOPBACK};
        return true;
    }

    text = text.substr(0, MAX_STRING_CHARS - 1);
    const size_t colon = text.find(':');
    // Without a colon, colon is npos and the whole text becomes the host.
    const fixedText_t<MAX_STRING_CHARS> host(text.substr(0, colon));
    const auto resolved = Sys_ResolveAddress(host.c_str());
    // The broadcast address names no single peer, so it is refused like a failed lookup.
    if (!resolved || (resolved->addrType == ADDR_IP && resolved->ipBytes == IP_EVERYONE)) {
        address = {.addrType = ADDR_BAD};
        return false;
    }

    address = *resolved;
    // setPort keeps the low 16 bits, so 65537 becomes 1.
    address.setPort(colon == std::string_view::npos ? PORT_SERVER : VK_atoi(text.substr(colon + 1)));
    return true;
}

fixedText_t<64> NET_AddressText(const netAddress_t& address)
{
    const ipBytes_t& ip = address.ipBytes;
    const ipxBytes_t& ipx = address.ipxBytes;
    fixedText_t<64> text;
    switch (address.addrType) {
    case ADDR_BOT: VK_strncpyz(text.chars, "bot"); break;
    case ADDR_LOOPBACK: VK_strncpyz(text.chars, "loopback"); break;
    case ADDR_IP: VK_snprintf(text.chars, "%i.%i.%i.%i:%hu", ip[0], ip[1], ip[2], ip[3], address.port()); break;
    default:
        // Types without a case of their own, ADDR_BAD among them, are printed in the IPX form too.
        VK_snprintf(text.chars, "%02x%02x%02x%02x.%02x%02x%02x%02x%02x%02x:%hu", ipx[0], ipx[1], ipx[2], ipx[3], ipx[4],
                    ipx[5], ipx[6], ipx[7], ipx[8], ipx[9], address.port());
    }
    return text;
}

static bool sameHost(const netAddress_t& a, const netAddress_t& b, const char* badTypeWarning)
{
    if (a.addrType != b.addrType)
        return false;
    switch (a.addrType) {
    case ADDR_LOOPBACK: return true;
    case ADDR_IP: return a.ipBytes == b.ipBytes;
    case ADDR_IPX: return a.ipxBytes == b.ipxBytes;
    // Two bots or two bad addresses end here: they warn and count as different.
    default: Com_Print("%s", badTypeWarning); return false;
    }
}

bool NET_CompareAdr(const netAddress_t& a, const netAddress_t& b)
{
    return sameHost(a, b, "NET_CompareAdr: bad address type\n") && (NET_IsLoopbackAddress(a) || a.netPort == b.netPort);
}

bool NET_CompareBaseAdr(const netAddress_t& a, const netAddress_t& b)
{
    return sameHost(a, b, "NET_CompareBaseAdr: bad address type\n");
}
