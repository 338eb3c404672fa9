// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// Tells hosts on the open internet from the machine itself and the networks around it (loopback, link-local,
/// private and unique-local ranges, and names under "local" or "internal"), so that a copied link never makes
/// the desktop send requests to a router, a printer or a local admin page.
namespace Toolcrate::PublicHost
{

/// Whether `address`, an IPv4 or IPv6 address in text, is a public one; false for text that is no address.
bool isPublicAddress(const QString& address);
/// The addresses `host` (a name, or an address in text or in brackets) stands for, in the resolver's order; an
/// address resolves to itself. Blocks for the name lookup; empty when the name does not resolve.
QStringList addresses(const QString& host);
/// The address to connect to for `host`, a name or an address: the first it resolves to, when every address it has
/// is public. Blocks for the name lookup; none when the name does not resolve or reaches a local network.
std::optional<QString> publicAddress(const QString& host);
/// The same for the `addresses` that `host` was found at.
std::optional<QString> publicAddress(const QString& host, const QStringList& addresses);
/// Whether `host` has a public address (see publicAddress()).
bool resolvesPublicly(const QString& host);

} // namespace Toolcrate::PublicHost
