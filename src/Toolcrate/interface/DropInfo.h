// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/ItemProvider.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>

class QMimeData;

namespace Toolcrate
{

/// The items of one drop, in the drop's order, with loaders that ask the items offering one type and keep
/// what loads: a failed or empty load is skipped and the walk goes on.
class DropInfo
{
public:
    DropInfo() = default;
    explicit DropInfo(QList<ItemProvider> providers) : m_providers(std::move(providers)) {}

    /// Copies what a drop offers while its data is still alive: its text and image first, as one item, then
    /// one item per URL (a local image file also offers its image). A text that only names the dropped files
    /// is their path, not content, and is left out.
    static DropInfo fromMimeData(const QMimeData& mimeData);

    const QList<ItemProvider>& providers() const { return m_providers; }
    QList<ItemProvider> itemProviders(QStringView uniformType) const;

    QStringList loadPlainTexts() const;
    QList<QUrl> loadFileURLs() const;
    QList<QImage> loadImages() const;

private:
    QList<ItemProvider> m_providers;
};

} // namespace Toolcrate
