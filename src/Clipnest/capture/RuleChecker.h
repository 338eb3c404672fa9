// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Platform/pasteboard/PasteboardType.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace Platform
{
class PasteboardItem;
}

namespace Clipnest
{

class IgnoreSettings;
struct ClipboardApp;

/// Decides whether a pasteboard change becomes a clip: by the application that made it, by the types on the
/// whole pasteboard, and item by item by its text and the file it points to. Keeps no state: every call reads
/// the current settings record and the ignore settings, so it may run on the poll's queue and the main thread.
class RuleChecker
{
public:
    RuleChecker(std::function<Preference()> preference, const IgnoreSettings& ignoreSettings,
                QStringList applicationDirs = defaultApplicationDirs());

    /// Sources whose changes are never captured, whatever the lists say.
    static const QSet<QString>& ignoredBundleIds();
    /// Types that mark the program's own writes.
    static const QSet<Platform::PasteboardType>& ignoredTypes();
    static QStringList defaultApplicationDirs();

    /// The allow list, when it has entries, admits only its applications; otherwise the ignore list shuts out
    /// its own. Applications are compared by identity (desktop-file id or canonical program path), so two
    /// spellings of one application count as one.
    bool isAppAllowed(const QString& bundleId, const QUrl& bundleUrl) const;
    bool isAppAllowed(const ClipboardApp& app) const;
    bool isPasteboardAllowed(const QList<Platform::PasteboardItem>& items) const;
    bool hasIgnoredType(const QList<Platform::PasteboardType>& types) const;
    /// Every item's types in item order, repeats kept.
    static QList<Platform::PasteboardType> allTypes(const QList<Platform::PasteboardItem>& items);
    /// False when the item's text holds an ignore word (case-sensitive, anywhere) or its file lies in an
    /// ignored folder or below it, both paths taken canonically.
    bool isItemAllowed(const Platform::PasteboardItem& item) const;

private:
    bool listHolds(const std::vector<Preference::TrackFile>& list, const QString& identity) const;

    std::function<Preference()> m_preference;
    const IgnoreSettings& m_ignoreSettings;
    QStringList m_applicationDirs;
};

} // namespace Clipnest
