// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

// Qt's `forever` loop macro would swallow the keep period of that name.
#ifdef forever
#undef forever
#endif

namespace Clipnest
{

/// The settings record: most user settings in one value, kept as one JSON object in the settings file.
/// Required fields are always written and must be present when read; the optional ones (named with a leading
/// underscore, as their JSON keys are) are written only when set and are read through accessors that supply
/// their defaults, so a file from an older version still decodes. Decoding is all or nothing.
/// A plain value: readers on any thread take copies.
struct Preference
{
    enum class Position
    {
        left,
        right,
        top,
        bottom,
    };
    enum class KeepPeriod
    {
        day,
        week,
        month,
        threeMonth,
        sixMonth,
        year,
        forever,
    };
    /// Clips per page; stored as its number. There is no 500 here.
    enum class FetchLimit
    {
        l10 = 10,
        l25 = 25,
        l50 = 50,
        l100 = 100,
        l200 = 200,
        l1000 = 1000,
    };
    enum class CopyPasteAction
    {
        copy,
        copyRaw, ///< acts on the plain-text form of a clip
        paste,
        pasteRaw,
    };
    enum class Appearance
    {
        system,
        light,
        dark,
    };
    /// The raw value is also the base name of the sound's WAV file.
    enum class Sound
    {
        bell,
        coin,
        tick,
        shutter,
    };
    enum class GlobalActionContext
    {
        queue,
        sideWindow,
    };
    enum class QueuePasteMode
    {
        sequential,
        all,
    };
    enum class QueueInsertMode
    {
        first,
        last,
    };
    enum class Language
    {
        system,
        bulgarian,
        dutch,
        english,
        french,
        german,
        hungarian,
        italian,
        japanese,
        korean,
        kurdishIQ,
        norwegian,
        polish,
        portugueseBrazil,
        romanian,
        russian,
        simplifiedChinese,
        slovak,
        spanish,
        traditionalChinese,
        turkish,
        ukrainian,
        uzbek,
    };

    /// An application (its .desktop file or executable) or a folder; compared and identified by its URL.
    struct TrackFile
    {
        QUrl url;
        bool operator==(const TrackFile& other) const { return url == other.url; }
    };

    /// The fetch limit whose number is `raw`, or none.
    static std::optional<FetchLimit> fetchLimitFromRawValue(qint64 raw);

    /// The built-in record: every required field at its built-in value, every optional field absent.
    static Preference defaults() { return Preference{}; }

    Position position = Position::right;
    bool enablesTracking = true;
    bool showsInTray = true;
    bool anchorsMainWindow = false;
    bool animatesTrayIconWhenCopy = true;
    bool playsSoundWhenCopy = true;
    std::optional<Sound> _sound;
    bool pinSideWindow = false;
    std::optional<bool> _confirmBeforeQuit;
    KeepPeriod keepPeriod = KeepPeriod::forever;
    FetchLimit fetchLimit = FetchLimit::l100;
    FetchLimit fetchLimitSideWindow = FetchLimit::l100;
    bool hidesSideWindowAfterCopy = true;
    bool hidesSideWindowAfterPaste = true;
    bool redacts = false; ///< no setting offers it; carried unchanged
    bool usesCaseSensitiveWhenSearch = false;
    CopyPasteAction cmdNumberAction = CopyPasteAction::copy;
    std::optional<bool> _compactVerticalSidebar; ///< no setting offers it; carried unchanged
    std::optional<bool> _quickMode;
    std::optional<CopyPasteAction> _quickModeTo;
    std::optional<bool> _doubleTap;
    std::optional<CopyPasteAction> _doubleTapTo;
    std::optional<bool> _plainText;
    std::optional<bool> _focusLatestItemWhenOpen;
    std::optional<bool> _focusRecentCopy;
    std::optional<bool> _skipTrashBin;
    std::vector<TrackFile> allowApps;
    std::vector<TrackFile> ignoreApps;
    QString ignoreString;
    std::vector<TrackFile> ignoreFolders;
    bool ignoreTransient = true;
    bool ignoreConfidential = true;
    bool ignoreGeneratedContent = true;
    bool enablesSync = false;
    std::optional<Language> _language; ///< no setting offers it; carried unchanged
    std::optional<Appearance> _appearance;
    std::optional<bool> _hotEdge;
    std::optional<bool> _showMenuButton;
    std::optional<GlobalActionContext> _globalActionContext;
    std::optional<CopyPasteAction> _globalActionTo;
    std::optional<QueuePasteMode> _queuePasteMode;
    std::optional<QueueInsertMode> _queueInsertMode;
    std::optional<bool> _previewsLink;

    // Effective values of the optional fields. Setting one stores it as present, even when it equals the default.
    Sound sound() const { return _sound.value_or(Sound::tick); }
    void setSound(Sound value) { _sound = value; }
    bool confirmBeforeQuit() const { return _confirmBeforeQuit.value_or(false); }
    void setConfirmBeforeQuit(bool value) { _confirmBeforeQuit = value; }
    bool quickMode() const { return _quickMode.value_or(false); }
    void setQuickMode(bool value) { _quickMode = value; }
    CopyPasteAction quickModeTo() const { return _quickModeTo.value_or(CopyPasteAction::copy); }
    void setQuickModeTo(CopyPasteAction value) { _quickModeTo = value; }
    bool doubleTap() const { return _doubleTap.value_or(true); }
    void setDoubleTap(bool value) { _doubleTap = value; }
    CopyPasteAction doubleTapTo() const { return _doubleTapTo.value_or(CopyPasteAction::copy); }
    void setDoubleTapTo(CopyPasteAction value) { _doubleTapTo = value; }
    bool plainText() const { return _plainText.value_or(false); }
    void setPlainText(bool value) { _plainText = value; }
    bool focusLatestItemWhenOpen() const { return _focusLatestItemWhenOpen.value_or(true); }
    void setFocusLatestItemWhenOpen(bool value) { _focusLatestItemWhenOpen = value; }
    bool focusRecentCopy() const { return _focusRecentCopy.value_or(false); }
    void setFocusRecentCopy(bool value) { _focusRecentCopy = value; }
    bool skipTrashBin() const { return _skipTrashBin.value_or(true); }
    void setSkipTrashBin(bool value) { _skipTrashBin = value; }
    Appearance appearance() const { return _appearance.value_or(Appearance::system); }
    void setAppearance(Appearance value) { _appearance = value; }
    bool hotEdge() const { return _hotEdge.value_or(false); }
    void setHotEdge(bool value) { _hotEdge = value; }
    bool showMenuButton() const { return _showMenuButton.value_or(true); }
    void setShowMenuButton(bool value) { _showMenuButton = value; }
    GlobalActionContext globalActionContext() const
    {
        return _globalActionContext.value_or(GlobalActionContext::sideWindow);
    }
    void setGlobalActionContext(GlobalActionContext value) { _globalActionContext = value; }
    CopyPasteAction globalActionTo() const { return _globalActionTo.value_or(CopyPasteAction::paste); }
    void setGlobalActionTo(CopyPasteAction value) { _globalActionTo = value; }
    QueuePasteMode queuePasteMode() const { return _queuePasteMode.value_or(QueuePasteMode::sequential); }
    void setQueuePasteMode(QueuePasteMode value) { _queuePasteMode = value; }
    QueueInsertMode queueInsertMode() const { return _queueInsertMode.value_or(QueueInsertMode::first); }
    void setQueueInsertMode(QueueInsertMode value) { _queueInsertMode = value; }
    bool previewsLink() const { return _previewsLink.value_or(true); }
    void setPreviewsLink(bool value) { _previewsLink = value; }

    /// The ignore words: `ignoreString` split at commas, each piece trimmed, empty pieces dropped.
    QStringList ignoreWords() const;

    /// The JSON form of the settings file.
    QByteArray toJson() const;
    /// Reads a settings file; one missing or bad required key, or one bad value anywhere, fails the whole record.
    [[nodiscard]] static tl::expected<Preference, QString> fromJson(const QByteArray& json);

    /// All 43 fields; an absent optional field differs from a present one that holds the default.
    bool operator==(const Preference&) const = default;
};

inline size_t qHash(const Preference::TrackFile& file, size_t seed = 0)
{
    return qHash(file.url, seed);
}

/// The stored text of a case (for `FetchLimit`, its number).
template <typename E> QString rawValue(E value);
int rawValue(Preference::FetchLimit value);
/// The case whose stored text is exactly `raw`, or none.
template <typename E> std::optional<E> fromRawValue(QStringView raw);
/// Every case in declaration order, for pickers.
template <typename E> std::vector<E> allCases();

/// The localised title of a case.
QString title(Preference::KeepPeriod value);
QString title(Preference::CopyPasteAction value);
QString title(Preference::Appearance value);
QString title(Preference::Sound value);
QString title(Preference::GlobalActionContext value);
QString title(Preference::QueuePasteMode value);
QString title(Preference::QueueInsertMode value);

// The disk object store codes the record through these; from_json throws on a record that does not decode.
void to_json(nlohmann::json& json, const Preference& preference);
void from_json(const nlohmann::json& json, Preference& preference);

} // namespace Clipnest

Q_DECLARE_METATYPE(Clipnest::Preference)
