// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListedWindow.h"

#include <QHashFunctions>

namespace Platform
{

namespace
{

// Turns the dictionaries of the window list into ListedWindow values and gives these an id,
// equality and a hash. `list` takes the dictionaries from `windowInfo` and hands each to the
// constructor, which reads them through typed helpers. A helper checks the stored type before
// converting, so a missing key or a value of the wrong type becomes zero, false or empty. Equality
// compares all fields while the hash uses only the id, which is built from four of them, so equal
// windows hash alike.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// QVariant itself would convert the string "12" to 12; the type check makes it 0.
double numberValue(const QVariantMap& info, const char* key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    return isNumber(value) ? value.toDouble() : 0;
}

qint64 integerValue(const QVariantMap& info, const char* key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    return isNumber(value) ? value.toLongLong() : 0;
}

// Only a real bool counts; the number 1 gives false.
bool flagValue(const QVariantMap& info, const char* key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

QString textValue(const QVariantMap& info, const char* key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

QRectF rectValue(const QVariantMap& info)
{
    const QVariant value = info.value(QStringLiteral("bounds"));
    if (value.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap bounds = value.toMap();
    // All four parts must be numbers: a map without "Height" gives an empty rectangle, not a
    // partly filled one.
    for (const char* part : {"X", "Y", "Width", "Height"}) {
        if (!isNumber(bounds.value(QString::fromLatin1(part))))
            return {};
    }
    return {numberValue(bounds, "X"), numberValue(bounds, "Y"), numberValue(bounds, "Width"),
            numberValue(bounds, "Height")};
}

} // namespace

ListedWindow::ListedWindow(const QVariantMap& info)
    : alpha(numberValue(info, "alpha")), backingLocationVideoMemory(flagValue(info, "backingLocationVideoMemory")),
      frame(rectValue(info)), isOnScreen(flagValue(info, "isOnscreen")), layer(integerValue(info, "layer")),
      memoryUsage(numberValue(info, "memoryUsage")), name(textValue(info, "name")),
      number(integerValue(info, "number")), ownerName(textValue(info, "ownerName")),
      ownerPID(integerValue(info, "ownerPID")), sharingState(integerValue(info, "sharingState")),
      storeType(integerValue(info, "storeType"))
{}

QList<ListedWindow> ListedWindow::list(std::uint32_t options)
{
    QList<ListedWindow> windows;
    for (const QVariantMap& info : windowInfo(options))
        windows.append(ListedWindow(info));
    return windows;
}

// Title, frame and visibility are left out, so the id stays the same when a window is moved or
// renamed.
QString ListedWindow::id() const
{
    return QStringLiteral("%1 %2 %3 %4").arg(ownerName).arg(ownerPID).arg(number).arg(layer);
}

bool operator==(const ListedWindow& a, const ListedWindow& b)
{
    // Exact rectangle equality: Qt's own comparison is fuzzy.
    const auto sameFrame = a.frame.x() == b.frame.x() && a.frame.y() == b.frame.y() &&
                           a.frame.width() == b.frame.width() && a.frame.height() == b.frame.height();
    // The attached picture counts too: the same window with and without one is unequal.
    return a.alpha == b.alpha && a.backingLocationVideoMemory == b.backingLocationVideoMemory && sameFrame &&
           a.isOnScreen == b.isOnScreen && a.layer == b.layer && a.memoryUsage == b.memoryUsage && a.name == b.name &&
           a.number == b.number && a.ownerName == b.ownerName && a.ownerPID == b.ownerPID &&
           a.sharingState == b.sharingState && a.storeType == b.storeType && a.image == b.image;
}

// Windows that differ only in title or frame share a hash and are told apart by operator==.
size_t qHash(const ListedWindow& window, size_t seed)
{
    return qHash(window.id(), seed);
}

} // namespace Platform
