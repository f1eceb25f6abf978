// Peer addresses and their limit keys.
#include "PeerAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace quenvar {
namespace {

// Turns socket addresses and address texts into a printable form and a limit key. from reads a
// sockaddr and keyOf a text, and both go through v4Text and v6Prefix, so one address gets the same
// key either way.
std::string v4Text(const in_addr& a) {
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

std::string v6Prefix(const in6_addr& a) {
    char buf[64];
    const uint8_t* b = a.s6_addr;
    // Each pair of bytes makes one group, high byte first: 0x20, 0x01 gives 2001. Zero groups are
    // written out, as in 2001:db8:0:0::/64.
    std::snprintf(buf, sizeof buf, "%x:%x:%x:%x::/64", (b[0] << 8) | b[1], (b[2] << 8) | b[3], (b[4] << 8) | b[5],
                  (b[6] << 8) | b[7]);
    return buf;
}

} // namespace

PeerAddress PeerAddress::from(const sockaddr* address) {
    PeerAddress peer;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        peer.text = peer.key = v4Text(in->sin_addr);
        peer.port = ntohs(in->sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        peer.port = ntohs(in6->sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            in_addr v4;
            std::memcpy(&v4, in6->sin6_addr.s6_addr + 12, 4);
            peer.text = peer.key = v4Text(v4);
        } else {
            char buf[INET6_ADDRSTRLEN] = {};
            inet_ntop(AF_INET6, &in6->sin6_addr, buf, sizeof buf);
            peer.text = buf;
            peer.key = v6Prefix(in6->sin6_addr);
        }
    } else {
        // Peers of other families share one key, and their port stays 0.
        peer.text = peer.key = "local";
    }
    return peer;
}

std::string PeerAddress::keyOf(const std::string& text) {
    in6_addr a6;
    in_addr a4;
    if (inet_pton(AF_INET, text.c_str(), &a4) == 1) return v4Text(a4);
    if (inet_pton(AF_INET6, text.c_str(), &a6) == 1) {
        if (IN6_IS_ADDR_V4MAPPED(&a6)) {
            std::memcpy(&a4, a6.s6_addr + 12, 4);
            return v4Text(a4);
        }
        return v6Prefix(a6);
    }
    // A finished /64 key does not parse as an address, so it comes back unchanged.
    return text;
}

} // namespace quenvar
