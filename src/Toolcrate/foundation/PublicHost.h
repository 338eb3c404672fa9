// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Tells hosts on the open internet from the machine itself and the networks around it (loopback, link-local,
/// private and unique-local ranges, and names under "local" or "internal"), so that a copied link never makes
/// the desktop send requests to a router, a printer or a local admin page.
namespace Toolcrate::PublicHost
{

/// Whether `address`, an IPv4 or IPv6 address in text, is a public one; false for text that is no address.
bool isPublicAddress(const QString& address);
/// Whether `host` (a name or an address) is public: a name is resolved, and every address it has must be public.
/// Blocks for the name lookup; false when the name does not resolve.
bool resolvesPublicly(const QString& host);

} // namespace Toolcrate::PublicHost
