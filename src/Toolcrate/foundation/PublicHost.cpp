// SPDX-License-Identifier: GPL-3.0-or-later
#include "PublicHost.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::PublicHost
{

namespace
{

// Decides whether a host counts as public by resolving it and testing every address against ranges
// of local and reserved networks. publicAddress refuses local names first, then answers the first
// address only when isPublicAddress accepts them all. That test parses the text and hands it to
// the IPv4 or the IPv6 range check; the latter passes IPv4 addresses in IPv6 form back to the
// former.
bool isPublicIpv4(quint32 address)
{
    const auto in = [address](quint32 network, int bits) {
        const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
        return (address & mask) == network;
    };
    return !(in(0x00000000, 8) ||  // "this network", which reaches the machine itself
             in(0x7f000000, 8) ||  // loopback
             in(0x0a000000, 8) ||  // private
             in(0xac100000, 12) || // private
             in(0xc0a80000, 16) || // private
             in(0x64400000, 10) || // carrier-grade NAT, the provider's own network
             in(0xc6120000, 15) || // benchmarking, often a lab network
             in(0xa9fe0000, 16) || // link-local
             in(0xe0000000, 4));   // multicast
}

bool isPublicIpv6(const std::array<quint8, 16>& bytes)
{
    static constexpr std::array<quint8, 10> zeros{};
    if (std::memcmp(bytes.data(), zeros.data(), zeros.size()) == 0 && bytes[10] == 0xff && bytes[11] == 0xff)
        return isPublicIpv4(quint32(bytes[12]) << 24 | quint32(bytes[13]) << 16 | quint32(bytes[14]) << 8 |
                            bytes[15]); // an IPv4 address in IPv6 form
    bool allZero = true;
    // The last byte is left out, so everything from "::" to "::ff" is refused.
    for (int n = 0; n < 15; ++n)
        allZero = allZero && bytes[size_t(n)] == 0;
    if (allZero) // "::" and "::1"
        return false;
    // The masks drop the bits beyond each prefix: fc and fd both match the first test, and fe80 to
    // febf the second.
    return !((bytes[0] & 0xfe) == 0xfc ||                       // unique local
             (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) || // link-local
             bytes[0] == 0xff);                                 // multicast
}

/// The address in text, or an empty string for a family that is neither IPv4 nor IPv6.
QString addressText(const sockaddr* address)
{
    std::array<char, INET6_ADDRSTRLEN> text{};
    const void* bytes = nullptr;
    if (address->sa_family == AF_INET)
        bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    else if (address->sa_family == AF_INET6)
        bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (!bytes || !inet_ntop(address->sa_family, bytes, text.data(), socklen_t(text.size())))
        return {};
    return QString::fromLatin1(text.data());
}

bool isLocalName(const QString& host)
{
    // A final dot only marks a name as complete, so "localhost." is compared as "localhost".
    const QString name = host.toLower().chopped(host.endsWith(u'.') ? 1 : 0);
    return name == u"localhost"_s || name.endsWith(u".localhost"_s) || name.endsWith(u".local"_s) ||
           name.endsWith(u".internal"_s) || name == u"local"_s || name == u"internal"_s;
}

} // namespace

bool isPublicAddress(const QString& address)
{
    const QByteArray text = address.toLatin1();
    in_addr v4{};
    // inet_pton stores network byte order, while the range constants are in host order, hence
    // ntohl.
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return isPublicIpv4(ntohl(v4.s_addr));
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1) {
        std::array<quint8, 16> bytes{};
        std::memcpy(bytes.data(), &v6, bytes.size());
        return isPublicIpv6(bytes);
    }
    return false;
}

QStringList addresses(const QString& host)
{
    QString name = host;
    // The resolver takes no brackets, so "[::1]" becomes "::1".
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    QStringList result;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        // An address of another family cannot be checked, so it counts as one that is not public.
        const QString text = entry->ai_addr ? addressText(entry->ai_addr) : QString();
        // An empty text stays in the list on purpose: isPublicAddress rejects it, and the whole
        // host with it.
        result.append(text);
    }
    freeaddrinfo(found);
    return result;
}

std::optional<QString> publicAddress(const QString& host)
{
    // A local name is refused before any lookup is made.
    return isLocalName(host) ? std::nullopt : publicAddress(host, addresses(host));
}

std::optional<QString> publicAddress(const QString& host, const QStringList& addresses)
{
    // One local address among several refuses the host. all_of is true for an empty list, so
    // emptiness needs its own test. The name is tested here as well because this overload can be
    // called directly.
    if (isLocalName(host) || addresses.isEmpty() || !std::all_of(addresses.cbegin(), addresses.cend(), isPublicAddress))
        return std::nullopt;
    return addresses.first();
}

bool resolvesPublicly(const QString& host)
{
    return publicAddress(host).has_value();
}

} // namespace Toolcrate::PublicHost
