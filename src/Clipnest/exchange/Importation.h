// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemType.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

namespace Clipnest
{

/// What leaves and enters the store in bulk: source applications, collections and clips, as the export writes
/// them and every importer yields them. A plain value.
struct Importation
{
    struct App
    {
        QString name;
        QString bundleId;
        QUrl bundleUrl;

        QString id() const { return name; }
        friend bool operator==(const App&, const App&) = default;
    };

    struct Folder
    {
        QUuid id;
        QString name;
        QString icon;
        /// A colour name as collections store it; not checked.
        QString color;
        QDateTime createdAt;

        friend bool operator==(const Folder&, const Folder&) = default;
    };

    struct Item
    {
        QUuid id;
        QString string;
        QDateTime createdAt;
        QString appBundleId;
        QString appName;
        QUrl appBundleUrl;
        ItemType itemType = ItemType::text;
        /// Pasteboard type identifiers joined with ",".
        QString pbType;
        QUuid collectionId;
        std::optional<QString> name;
        std::optional<QString> contentLinkTitle;
        std::optional<QUrl> contentLinkUrl;

        friend bool operator==(const Item&, const Item&) = default;
    };

    /// The import sources, in the order the import screen offers them.
    enum class ManagerApp
    {
        clipnest,
        paste,
        pasteNow,
        syncFolder,
    };
    static constexpr std::array allManagerApps{ManagerApp::clipnest, ManagerApp::paste, ManagerApp::pasteNow,
                                               ManagerApp::syncFolder};

    /// What the open panel of a source asks for; the mirror is read without one.
    struct OpenPanel
    {
        enum class Choose
        {
            jsonFile,
            folder,
        };
        Choose choose = Choose::jsonFile;
        /// Where a folder picker starts; empty for the panel's own default.
        QString startFolder;
    };
    static std::optional<OpenPanel> openPanel(ManagerApp app);

    /// The most a clip's text may hold, in UTF-8: what capture keeps of a copy by default, so an import brings
    /// in nothing a copy could not.
    static constexpr qint64 maximumClipBytes = 32 * 1024 * 1024;
    /// The bytes of `text` in UTF-8, counted without making them.
    static qint64 utf8Size(QStringView text);
    /// Whether `text` is over `maximumClipBytes` in UTF-8.
    static bool isOversized(QStringView text);
    /// What the user is told of a file with a clip over the cap.
    static QString oversizedClipMessage();

    std::vector<App> apps;
    std::vector<Folder> folders;
    std::vector<Item> items;
};

size_t qHash(const Importation::App& app, size_t seed = 0);
size_t qHash(const Importation::Folder& folder, size_t seed = 0);
size_t qHash(const Importation::Item& item, size_t seed = 0);

} // namespace Clipnest
