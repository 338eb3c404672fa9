// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{

/// One folder of the mirror, held open by its descriptor. Every name inside it is reached relative to that
/// descriptor and never followed as a symbolic link, and only regular files are read or put in place: whoever
/// can write into the shared folder (another machine, a sync engine that carries links) cannot make a read or a
/// write land outside it. Errors are texts for the log and the sync pane. Not thread-safe; movable.
class CloudFolder
{
public:
    struct Entry
    {
        QString name;
        qint64 modified = 0;
        qint64 size = 0;
        bool isRegular = false;
    };

    /// Opens `base` (the user's own choice, so a link there is followed), then each of `inside` below it, none
    /// of which may be a link; missing ones are made when `creates`.
    [[nodiscard]] static tl::expected<CloudFolder, QString> open(const QString& base, const QStringList& inside,
                                                                 bool creates);
    CloudFolder(CloudFolder&& other) noexcept;
    CloudFolder& operator=(CloudFolder&& other) noexcept;
    CloudFolder(const CloudFolder&) = delete;
    CloudFolder& operator=(const CloudFolder&) = delete;
    ~CloudFolder();

    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

    /// The folder `name` inside this one, under the same rules.
    [[nodiscard]] tl::expected<CloudFolder, QString> folder(const QString& name, bool creates) const;
    /// The entries whose names end in `suffix`, as they are (a link is reported as what it is, not followed).
    std::vector<Entry> entries(const QString& suffix) const;
    std::optional<Entry> entry(const QString& name) const;
    /// The bytes of the regular file `name`; a link, a folder, a pipe or a file over `maximumSize` is refused
    /// before anything is read.
    [[nodiscard]] tl::expected<QByteArray, QString> read(const QString& name, qint64 maximumSize) const;
    /// Writes `bytes` to a new file `name`: a file or link already there is removed first, never written
    /// through; a folder there fails. The bytes reach the disk with `flush`.
    [[nodiscard]] tl::expected<void, QString> create(const QString& name, const QByteArray& bytes) const;
    /// Puts the regular file `from` in place of `to` in one step; a folder at `to` fails.
    [[nodiscard]] tl::expected<void, QString> replace(const QString& from, const QString& to) const;
    /// Removes the file or link `name`, if any.
    void remove(const QString& name) const;
    /// Whether the folder was removed since it was opened.
    bool isGone() const;
    /// Writes what the file system holding the folder has in memory to its disk.
    void flush() const;

private:
    CloudFolder(int descriptor, QString path) : m_descriptor(descriptor), m_path(std::move(path)) {}

    int m_descriptor = -1;
    QString m_path;
};

} // namespace Platform
