// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIntents.h"

#include "Clipnest/exchange/intents/ItemFetcher.h"
#include "Clipnest/exchange/intents/ShortcutsProvider.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Carries out each script intent by passing the fields its caller filled in to the services it is
// given. Each `title` looks its method name up in `ShortcutsProvider` and uses the result
// unchecked, so these names have to stay listed there. Each `perform` tests for the collaborator
// it needs before using it.
QString OpenAppIntent::title()
{
    return ShortcutsProvider::shortcut(u"Open"_s)->title;
}

void OpenAppIntent::perform(const IntentServices& services) const
{
    if (services.openApp)
        services.openApp();
}

QString GetItemIntent::title()
{
    return ShortcutsProvider::shortcut(u"GetContent"_s)->title;
}

QStringList GetItemIntent::perform(const IntentServices& services) const
{
    if (!services.database)
        return {};
    // `limit` goes to the fetcher as given; no range is enforced here.
    const ItemFetcher fetcher(
        {.searchText = searchText, .name = name, .folder = folder, .sortOrder = SortOrder::latest, .limit = limit});
    QStringList texts;
    for (const ClipboardItem& item : fetcher.fetch(*services.database, services.enablesSync))
        texts.append(item.string);
    return texts;
}

QString AddItemIntent::title()
{
    return ShortcutsProvider::shortcut(u"AddContent"_s)->title;
}

void AddItemIntent::perform(const IntentServices& services) const
{
    std::optional<QImage> image;
    if (imageFile) {
        // Decoded within the image reader's allocation limit; what is no image is simply left out.
        QBuffer buffer;
        buffer.setData(*imageFile);
        QImageReader reader(&buffer);
        if (QImage decoded = reader.read(); !decoded.isNull())
            image = std::move(decoded);
    }
    // Called even when there is neither text nor a decodable picture: the writer then gets no
    // image and an empty string.
    if (services.addItem)
        services.addItem(std::move(image), text.value_or(QString()), folder, name);
}

QString TransformIntent::title()
{
    return ShortcutsProvider::shortcut(u"TransformContent"_s)->title;
}

QString TransformIntent::perform(const IntentServices& services) const
{
    if (!transform || !services.transformService)
        return input;
    // `value_or` covers a transform that gives nothing, so a caller cannot tell that from one that
    // left the text as it was.
    return services.transformService->transform(*transform, input).value_or(input);
}

QString ClearClipboardIntent::title()
{
    return ShortcutsProvider::shortcut(u"ClearClipboard"_s)->title;
}

bool ClearClipboardIntent::perform(const IntentServices& services) const
{
    return services.pasteboard && services.pasteboard->clearContents();
}

} // namespace Clipnest
