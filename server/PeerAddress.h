// Who is on the other end of a connection: the address as text (for the request's
// remote address) and the key that per-address limits count under. An IPv4 address
// (also when it arrives IPv4-mapped on an IPv6 socket) is its own key; an IPv6 address
// counts under its /64 prefix, because one subscriber is usually handed a whole /64 and
// could otherwise take a fresh address for every connection.
#pragma once

#include <string>

struct sockaddr;

namespace quenvar {

struct PeerAddress {
    std::string text;  // "203.0.113.7" or "2001:db8::1"
    std::string key;   // "203.0.113.7" or "2001:db8:0:0::/64"
    int port = 0;

    static PeerAddress from(const sockaddr* address);
    // The limit key of an address given as text; the text itself when it is no address.
    static std::string keyOf(const std::string& text);
};

} // namespace quenvar
