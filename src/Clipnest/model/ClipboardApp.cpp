// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardApp.h"

#include "Clipnest/model/StoredApp.h"
#include "Platform/base/Paths.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Builds the records that name a clip's source application, either from a stored row or as one of
// two fixed records. A stored row needs a name, a location and a bundle identifier, and its
// location goes through appBundleUrl, so a path to an executable becomes its bundle.
tl::expected<ClipboardApp, RecordError> ClipboardApp::fromStored(const StoredApp& stored)
{
    if (!stored.name || !stored.url || !stored.bundleId)
        return tl::unexpected(RecordError::parsing());
    return ClipboardApp{stored.objectId, *stored.name, appBundleUrl(*stored.url), *stored.bundleId};
}

const ClipboardApp& ClipboardApp::ownApp()
{
    static const ClipboardApp app{
        std::nullopt,
        u"Clipnest"_s,
        QCoreApplication::instance() ? QUrl::fromLocalFile(QCoreApplication::applicationFilePath()) : QUrl(),
        Platform::Paths::bundleIdentifier(),
    };
    return app;
}

ClipboardApp ClipboardApp::unknownApp()
{
    // The name is the list's key for it, so it follows the language like every other application's name.
    return ClipboardApp{std::nullopt, qtTrId("app.unknown"), QUrl(), u"unknown"_s};
}

size_t qHash(const ClipboardApp& app, size_t seed)
{
    // Leaves out objectId and bundleUrl, which equality does compare; equal records still hash
    // alike.
    return qHashMulti(seed, app.name, app.bundleId);
}

QUrl appBundleUrl(const QUrl& url)
{
    if (!url.path().contains(u".app/Contents/MacOS"_s))
        return url;
    QUrl bundle = url;
    QString path = url.path();
    // Each round drops trailing slashes, then the last component:
    // /Applications/Foo.app/Contents/MacOS/Foo ends as /Applications/Foo.app.
    for (int i = 0; i < 3; ++i) {
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf(u'/');
        path = slash <= 0 ? u"/"_s : path.left(slash);
    }
    bundle.setPath(path);
    return bundle;
}

} // namespace Clipnest
