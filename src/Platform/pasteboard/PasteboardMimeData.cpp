// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteboardMimeData.h"

#include "Platform/pasteboard/X11TargetTable.h"

#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

/// The formats Qt is handed for `type`. Qt answers UTF8_STRING, STRING and TEXT itself from "text/plain", so
/// those targets become that one format.
QStringList formatsOf(const PasteboardType& type)
{
    QStringList formats;
    for (const QByteArray& target : X11TargetTable::targets(type)) {
        const bool derivedByQt = target == "UTF8_STRING" || target == "STRING" || target == "TEXT";
        const QString format = derivedByQt ? u"text/plain"_s : QString::fromUtf8(target);
        if (!formats.contains(format))
            formats.append(format);
    }
    if (formats.contains(u"text/plain"_s)) {
        formats.removeAll(u"text/plain"_s);
        formats.prepend(u"text/plain"_s);
    }
    return formats;
}

} // namespace

PasteboardMimeData::PasteboardMimeData(QList<PasteboardItem> items) : m_items(std::move(items))
{
    for (const PasteboardItem& item : m_items) {
        for (const PasteboardType& type : item.types()) {
            // Clips kept before the protocol's own targets were told apart may still carry some.
            if (X11TargetTable::isProtocolTarget(type.identifier().toUtf8()))
                continue;
            for (const QString& format : formatsOf(type)) {
                if (m_typeOfFormat.contains(format))
                    continue;
                m_typeOfFormat.insert(format, type);
                m_formats.append(format);
            }
        }
    }
}

PasteboardMimeData::~PasteboardMimeData() = default;

QStringList PasteboardMimeData::formats() const
{
    return m_formats;
}

bool PasteboardMimeData::hasFormat(const QString& mimeType) const
{
    return m_typeOfFormat.contains(mimeType);
}

QVariant PasteboardMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    const auto found = m_typeOfFormat.constFind(mimeType);
    if (found == m_typeOfFormat.cend())
        return {};
    const QByteArray data = bytes(*found, mimeType);
    if (type.id() == QMetaType::QString)
        return QString::fromUtf8(data);
    return data;
}

QByteArray PasteboardMimeData::bytes(const PasteboardType& type, const QString& format) const
{
    if (format == QString::fromLatin1(X11TargetTable::passwordManagerHint()))
        return QByteArrayLiteral("secret");
    if (type == PasteboardType::string()) {
        QByteArrayList texts;
        for (const PasteboardItem& item : m_items) {
            if (!item.hasType(type))
                continue;
            if (std::optional<QByteArray> text = item.data(type))
                texts.append(*text);
        }
        return texts.join('\n');
    }
    if (type == PasteboardType::fileUrl()) {
        QByteArrayList uris;
        for (const PasteboardItem& item : m_items) {
            if (!item.hasType(type))
                continue;
            std::optional<QByteArray> uri = item.data(type);
            if (uri && !uri->isEmpty() && !uris.contains(*uri))
                uris.append(*uri);
        }
        return uris.isEmpty() ? QByteArray() : uris.join("\r\n") + "\r\n";
    }
    for (const PasteboardItem& item : m_items) {
        if (item.hasType(type))
            return item.data(type).value_or(QByteArray());
    }
    return {};
}

} // namespace Platform
