// SPDX-License-Identifier: GPL-3.0-or-later
#include "Importation.h"

#include "Platform/pasteboard/Pasteboard.h"

#include <QDir>
#include <QHashFunctions>

namespace Clipnest
{

std::optional<Importation::OpenPanel> Importation::openPanel(ManagerApp app)
{
    switch (app) {
    case ManagerApp::clipnest:
    case ManagerApp::pasteNow:
        return OpenPanel{OpenPanel::Choose::jsonFile, {}};
    case ManagerApp::paste:
        // The other manager's store is copied over from another system, so no place of its own is assumed.
        return OpenPanel{OpenPanel::Choose::folder, QDir::homePath()};
    case ManagerApp::syncFolder:
        return std::nullopt;
    }
    return std::nullopt;
}

static_assert(Importation::maximumClipBytes == Platform::Pasteboard::defaultItemSizeLimit);

qint64 Importation::utf8Size(QStringView text)
{
    qint64 size = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate pair is four bytes, two for each half.
        size += u < 0x80 ? 1 : u < 0x800 || c.isSurrogate() ? 2 : 3;
    }
    return size;
}

bool Importation::isOversized(QStringView text)
{
    // No UTF-16 unit takes more than three bytes in UTF-8, so only a long text needs its bytes counted.
    return text.size() > maximumClipBytes / 3 && utf8Size(text) > maximumClipBytes;
}

QString Importation::oversizedClipMessage()
{
    return QStringLiteral("A clip of the file is larger than %1 MB, more than a copy keeps. Nothing was imported.")
        .arg(maximumClipBytes / (qint64(1024) * 1024));
}

size_t qHash(const Importation::App& app, size_t seed)
{
    return qHashMulti(seed, app.name, app.bundleId, app.bundleUrl);
}

size_t qHash(const Importation::Folder& folder, size_t seed)
{
    return qHashMulti(seed, folder.id, folder.name, folder.icon, folder.color, folder.createdAt.toMSecsSinceEpoch());
}

size_t qHash(const Importation::Item& item, size_t seed)
{
    return qHashMulti(seed, item.id, item.string, item.createdAt.toMSecsSinceEpoch(), item.appBundleId, item.appName,
                      item.appBundleUrl, item.collectionId, item.pbType);
}

} // namespace Clipnest
