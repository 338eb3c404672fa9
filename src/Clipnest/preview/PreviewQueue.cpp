// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewQueue.h"

namespace Clipnest::PreviewQueue
{

// Creates the queue at the first call and returns that same one afterwards.
Platform::DispatchQueue& queue()
{
    static Platform::DispatchQueue previews(QStringLiteral("Previews"));
    return previews;
}

} // namespace Clipnest::PreviewQueue
