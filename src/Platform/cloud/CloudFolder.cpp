// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

QString reason(int error)
{
    switch (error) {
    case ELOOP:
        return u"it is a symbolic link, which is never followed"_s;
    case EISDIR:
        return u"a folder is in its place"_s;
    case ENOTDIR:
        return u"it is not a folder"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

/// A name of this folder itself, never a path through it.
bool isPlainName(const QString& name)
{
    // A slash or ".." would lead the *at calls out of the folder, and a zero character would cut
    // the name short when it is passed as a C string.
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/') && !name.contains(QChar(0));
}

qint64 modifiedOf(const struct stat& status)
{
    // Nanoseconds since 1970: 2 s and 5 ns become 2000000005, so two writes within one second can
    // still be told apart.
    return static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

} // namespace

tl::expected<CloudFolder, QString> CloudFolder::open(const QString& base, const QStringList& inside, bool creates)
{
    if (creates && !QDir().mkpath(base))
        return tl::unexpected(u"The folder %1 cannot be made."_s.arg(base));
    const int descriptor = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return tl::unexpected(u"%1: %2"_s.arg(base, reason(errno)));
    // From here the object owns the descriptor, so an error return inside the loop closes it.
    CloudFolder folder(descriptor, QDir::cleanPath(base));
    for (const QString& name : inside) {
        auto next = folder.folder(name, creates);
        if (!next)
            return tl::unexpected(next.error());
        // The assignment closes the parent's descriptor, so only the deepest folder stays open at
        // the end.
        folder = std::move(*next);
    }
    return folder;
}

// The -1 left in `other` keeps its destructor from closing the descriptor that was taken over.
CloudFolder::CloudFolder(CloudFolder&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_path(std::move(other.m_path))
{}

CloudFolder& CloudFolder::operator=(CloudFolder&& other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor it goes on
    // using.
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

CloudFolder::~CloudFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

tl::expected<CloudFolder, QString> CloudFolder::folder(const QString& name, bool creates) const
{
    if (!isPlainName(name))
        return tl::unexpected(u"%1: not a folder name"_s.arg(filePath(name)));
    const QByteArray encoded = QFile::encodeName(name);
    // EEXIST is no failure here: the open below decides whether what is there is a folder or
    // something to refuse.
    if (creates && ::mkdirat(m_descriptor, encoded.constData(), 0777) != 0 && errno != EEXIST)
        return tl::unexpected(u"The folder %1 cannot be made: %2"_s.arg(filePath(name), reason(errno)));
    const int descriptor = ::openat(m_descriptor, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // Kept first, because the fstatat below may overwrite errno.
        const int error = errno;
        // A link to a folder fails as "not a folder"; it is told as what it is.
        struct stat status
        {};
        const bool isLink =
            ::fstatat(m_descriptor, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
        return tl::unexpected(u"%1: %2"_s.arg(filePath(name), reason(isLink ? ELOOP : error)));
    }
    return CloudFolder(descriptor, filePath(name));
}

std::vector<CloudFolder::Entry> CloudFolder::entries(const QString& suffix) const
{
    std::vector<Entry> found;
    // closedir also closes the descriptor its stream was made from, so the listing gets a
    // duplicate and m_descriptor stays open. The two share one read position, which is why the
    // stream is rewound: otherwise a second listing would start where the first one ended and find
    // nothing.
    const int listed = ::dup(m_descriptor);
    if (listed < 0)
        return found;
    DIR* directory = ::fdopendir(listed);
    if (!directory) {
        ::close(listed);
        return found;
    }
    ::rewinddir(directory);
    while (const dirent* item = ::readdir(directory)) {
        const QString name = QFile::decodeName(item->d_name);
        // An empty suffix matches every name; isPlainName then still drops "." and "..". An entry
        // that vanishes between readdir and the lookup is left out.
        if (name.endsWith(suffix) && isPlainName(name))
            if (auto described = entry(name))
                found.push_back(std::move(*described));
    }
    ::closedir(directory);
    return found;
}

std::optional<CloudFolder::Entry> CloudFolder::entry(const QString& name) const
{
    struct stat status
    {};
    if (!isPlainName(name) ||
        ::fstatat(m_descriptor, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    // For a link, the size and time are those of the link itself, and isRegular is false.
    return Entry{name, modifiedOf(status), static_cast<qint64>(status.st_size), S_ISREG(status.st_mode)};
}

tl::expected<QByteArray, QString> CloudFolder::read(const QString& name, qint64 maximumSize) const
{
    if (!isPlainName(name))
        return tl::unexpected(u"%1: not a file name"_s.arg(filePath(name)));
    // Non-blocking, so a pipe put in a record's place cannot hold the pass up; it is refused below.
    const int file = ::openat(m_descriptor, QFile::encodeName(name).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return tl::unexpected(u"%1: %2"_s.arg(filePath(name), reason(errno)));
    struct stat status
    {};
    QString refusal;
    // The checks run on the opened file, not on the name, so they hold for the very file read
    // below even if another one takes its name meanwhile.
    if (::fstat(file, &status) != 0)
        refusal = reason(errno);
    else if (!S_ISREG(status.st_mode))
        refusal = u"not a regular file"_s;
    else if (status.st_size > maximumSize)
        refusal = u"%1 bytes, over the limit of %2"_s.arg(status.st_size).arg(maximumSize);
    QByteArray bytes;
    if (refusal.isEmpty()) {
        // The buffer has the size just checked against the limit, so a file that grows during the
        // read cannot push the result over it.
        bytes.resize(static_cast<qsizetype>(status.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(file, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                refusal = reason(errno);
                break;
            }
            if (got == 0)
                break; // shortened meanwhile: what is there is read, and the parser judges it
            done += got;
        }
        // If a file of 100 bytes is cut to 60 during the read, `done` ends at 60 and the 40
        // unfilled bytes are dropped.
        bytes.truncate(done);
    }
    ::close(file);
    if (!refusal.isEmpty())
        return tl::unexpected(u"%1: %2"_s.arg(filePath(name), refusal));
    return bytes;
}

tl::expected<void, QString> CloudFolder::create(const QString& name, const QByteArray& bytes) const
{
    if (!isPlainName(name))
        return tl::unexpected(u"%1: not a file name"_s.arg(filePath(name)));
    const QByteArray encoded = QFile::encodeName(name);
    // What is at the name goes first, so a link left there is removed rather than written through.
    if (::unlinkat(m_descriptor, encoded.constData(), 0) != 0 && errno != ENOENT)
        return tl::unexpected(u"%1 cannot be written: %2"_s.arg(filePath(name), reason(errno)));
    // O_EXCL makes the open fail if something has appeared at the name since the removal above, so
    // an existing file is never written into.
    const int file =
        ::openat(m_descriptor, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0)
        return tl::unexpected(u"%1 cannot be written: %2"_s.arg(filePath(name), reason(errno)));
    qsizetype done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes counts as a full disk; going on would repeat it without end.
        if (put <= 0) {
            failure = put < 0 ? errno : ENOSPC;
            break;
        }
        done += put;
    }
    // Some file systems report a failed write only on close, so its result counts too, but an
    // earlier error is the one kept.
    if (::close(file) != 0 && !failure)
        failure = errno;
    // The partial file is removed, so a failed write does not leave a cut-off file under the name.
    if (failure) {
        ::unlinkat(m_descriptor, encoded.constData(), 0);
        return tl::unexpected(u"%1 cannot be written: %2"_s.arg(filePath(name), reason(failure)));
    }
    return {};
}

tl::expected<void, QString> CloudFolder::replace(const QString& from, const QString& to) const
{
    // entry() does not follow links, so a link at `from` is not regular and is refused here
    // instead of being moved into place.
    const std::optional<Entry> source = entry(from);
    if (!source || !source->isRegular || !isPlainName(to))
        return tl::unexpected(u"%1: not a regular file of the folder"_s.arg(filePath(from)));
    if (::renameat(m_descriptor, QFile::encodeName(from).constData(), m_descriptor,
                   QFile::encodeName(to).constData()) != 0)
        return tl::unexpected(u"%1 cannot be put in place: %2"_s.arg(filePath(to), reason(errno)));
    return {};
}

void CloudFolder::remove(const QString& name) const
{
    // Nothing is reported: a missing name, a folder or a name that is not plain leaves everything
    // as it is.
    if (isPlainName(name))
        ::unlinkat(m_descriptor, QFile::encodeName(name).constData(), 0);
}

bool CloudFolder::isGone() const
{
    struct stat status
    {};
    // The descriptor outlives the folder's removal, so fstat still succeeds then and the link
    // count of 0 tells it. A folder that was only renamed is not gone.
    return ::fstat(m_descriptor, &status) != 0 || status.st_nlink == 0;
}

// This covers the whole file system, so one call after several create calls is enough for all
// their files.
void CloudFolder::flush() const
{
    ::syncfs(m_descriptor);
}

} // namespace Platform
