// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Platform/store/FetchRequest.h"

#include <QPointer>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform
{
class DispatchQueue;
template <typename T> class FRCHandler;
} // namespace Platform

namespace Clipnest
{

struct StoredClip;
class Database;
class ListItems;

/// Turns the stored clips one fetch request selects into the records one clip list shows, and keeps them
/// current: it fetches through a controller on the database's background context, converts there, filters,
/// hides repeats near the top and numbers on "ItemsLoader.ProcessQueue", and publishes into its list on the
/// main queue. Loads run on "ItemsLoader.SetupQueue". Only the newest load is published: a load asked for
/// before another one ends unpublished, whatever order their results come in. Made with `create`; refers to
/// its list weakly, and every queued step holds the loader weakly, so work for a released loader ends quietly.
class ItemsLoader : public std::enable_shared_from_this<ItemsLoader>
{
public:
    /// The list size when no request set one.
    static constexpr int defaultLimit = 100;
    /// How many records near the top are checked for a repeated text.
    static constexpr int repeatWindow = 6;

    static std::shared_ptr<ItemsLoader> create(ListItems& list, Database& database);
    ~ItemsLoader();

    /// Schedules a load of `request` in place of any earlier one and returns at once. Main thread.
    void load(Platform::FetchRequest request);
    /// Runs on the main queue after every publish. Set it on the main thread.
    void setDidProcess(std::function<void()> didProcess) { m_didProcess = std::move(didProcess); }

    /// The whole text of a record that carries only its start.
    using WholeText = std::function<QString(const ClipboardItem&)>;

    /// Drops clips without text (rich text, images and other data always stay), hides repeats, keeps the first
    /// `limit` and numbers them from 0.
    static std::vector<ClipboardItem> process(std::vector<ClipboardItem> records, int limit,
                                              const WholeText& wholeText = {});
    /// Drops a record whose id came before; among the first six that pass, also a record of a plain kind whose
    /// text came before. Records that carry only a start of their text are compared by `wholeText`, and only
    /// when their starts agree; without it they never repeat one another.
    static std::vector<ClipboardItem> dedupe(std::vector<ClipboardItem> records, const WholeText& wholeText = {});

private:
    ItemsLoader(ListItems& list, Database& database);
    void performLoad(const Platform::FetchRequest& asked, quint64 generation);
    void convert(const std::vector<StoredClip>& objects, int limit, quint64 generation);
    void publish(std::vector<ClipboardItem> items, quint64 generation);

    QPointer<ListItems> m_list;
    /// The number of the newest load asked for; results of another number are stale.
    std::atomic<quint64> m_generation{0};
    Database& m_database;
    std::function<void()> m_didProcess;
    std::mutex m_mutex;
    std::shared_ptr<Platform::FRCHandler<StoredClip>> m_fetchController;
    /// The rows left out of the list because they do not make a clip, each logged once; on the context's queue.
    QSet<qint64> m_reportedRows;
};

/// Reads the rich-text bytes of one clip, which the records do not carry.
namespace RichTextService
{
/// Waits for the background context (runs inline on its queue); none when the clip is gone or has no data.
std::optional<QByteArray> data(Database& database, const ClipboardItem& item);
} // namespace RichTextService

/// Reads the whole text of a clip whose list record carries only its start.
namespace ClipTextService
{
/// The record's own text when it is whole; else the stored one, waiting for the background context (runs
/// inline on its queue); the record's start when the clip is gone. Takes as long as reading the text does.
QString whole(Database& database, const ClipboardItem& item);
/// `item` with its whole text, read as `whole` does.
ClipboardItem withWholeText(Database& database, ClipboardItem item);
} // namespace ClipTextService

} // namespace Clipnest
