// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/HttpClient.h"

class QObject;

/// What the module "clipnest-network" offers: QtNetwork with the proxy and Kerberos libraries under it.
namespace Toolcrate::NetworkModule
{

inline constexpr auto name = QStringView(u"clipnest-network");

/// One network access manager, made and used on the client's network thread.
class NetworkEngine
{
public:
    virtual ~NetworkEngine() = default;
    virtual void start(const HttpClient::Options& options, const HttpClient::UrlRequest& request,
                       HttpClient::Completion done) = 0;
};

/// A new engine whose objects are children of `context`, never null, owned by the caller.
using CreateEngine = NetworkEngine*(QObject* context);
inline constexpr const char* createEngineSymbol = "clipnest_network_create_engine";

} // namespace Toolcrate::NetworkModule
