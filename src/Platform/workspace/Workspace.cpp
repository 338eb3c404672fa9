// SPDX-License-Identifier: GPL-3.0-or-later
#include "Workspace.h"

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

const QString Workspace::didActivateApplicationNotification = u"didActivateApplication"_s;
const QString Workspace::applicationKey = u"application"_s;

// Virtual, so deleting a backend through a Workspace pointer runs its own destructor, which stops
// the watcher.
Workspace::~Workspace() = default;

} // namespace Platform
