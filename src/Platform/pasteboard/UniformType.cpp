// SPDX-License-Identifier: GPL-3.0-or-later
#include "UniformType.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace Platform::UniformType
{

QString image()
{
    return u"public.image"_s;
}

QString url()
{
    return u"public.url"_s;
}

QString fileUrl()
{
    return u"public.file-url"_s;
}

QString rtf()
{
    return u"public.rtf"_s;
}

QString html()
{
    return u"public.html"_s;
}

QString text()
{
    return u"public.text"_s;
}

QString plainText()
{
    return u"public.plain-text"_s;
}

QString utf8PlainText()
{
    return u"public.utf8-plain-text"_s;
}

namespace
{

/// Each known identifier and the one it directly conforms to.
const QHash<QString, QString>& parents()
{
    static const QHash<QString, QString> table = {
        {u"public.file-url"_s, u"public.url"_s},
        {u"public.url"_s, u"public.data"_s},
        {u"public.png"_s, u"public.image"_s},
        {u"public.jpeg"_s, u"public.image"_s},
        {u"public.tiff"_s, u"public.image"_s},
        {u"com.compuserve.gif"_s, u"public.image"_s},
        {u"com.microsoft.bmp"_s, u"public.image"_s},
        {u"public.svg-image"_s, u"public.image"_s},
        {u"org.webmproject.webp"_s, u"public.image"_s},
        // Qt owners offer their picture under this target beside the image/* ones.
        {u"application/x-qt-image"_s, u"public.image"_s},
        {u"public.image"_s, u"public.data"_s},
        {u"public.html"_s, u"public.text"_s},
        {u"public.rtf"_s, u"public.text"_s},
        {u"public.utf8-plain-text"_s, u"public.plain-text"_s},
        {u"public.utf16-plain-text"_s, u"public.plain-text"_s},
        {u"public.plain-text"_s, u"public.text"_s},
        {u"public.text"_s, u"public.data"_s},
    };
    return table;
}

QString parentOf(const QString& identifier)
{
    if (auto found = parents().constFind(identifier); found != parents().cend())
        return *found;
    // X11 owners name pictures by MIME type (image/jpeg, image/bmp ...).
    if (identifier.startsWith(u"image/"_s) && identifier.size() > 6)
        return image();
    return {};
}

} // namespace

PasteboardType typeName(const QString& identifier)
{
    return PasteboardType(identifier);
}

bool conformsTo(const QString& identifier, const QString& parent)
{
    // The table is a short tree, so walking up ends within a few steps.
    for (QString current = identifier; !current.isEmpty(); current = parentOf(current)) {
        if (current == parent)
            return true;
    }
    return false;
}

} // namespace Platform::UniformType
