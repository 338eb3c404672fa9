// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

#include "Platform/base/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace Platform::Paths
{

namespace
{

// Works out the program's per-user folders and keeps them private to their owner. The folder
// getters build a path from either the root given to setRoot() or the platform's standard
// location, then pass it through ensureDir(), so asking for a folder also creates it. The root is
// read anew on each call under the mutex, so changing it affects later calls but not paths already
// handed out.
QMutex rootMutex;
QString testRoot;

QString root()
{
    QMutexLocker lock(&rootMutex);
    return testRoot;
}

// With a root of "/tmp/t", the data folder becomes "/tmp/t/data/" plus the bundle identifier; with
// an empty root, the standard location replaces "/tmp/t/data". The result is empty when the folder
// cannot be created.
QString folder(QStandardPaths::StandardLocation location, const QString& testName)
{
    const QString base = root();
    QString path;
    if (!base.isEmpty())
        path = base + u'/' + testName + u'/' + bundleIdentifier();
    else
        path = QStandardPaths::writableLocation(location) + u'/' + bundleIdentifier();
    return ensureDir(path);
}

} // namespace

QString bundleIdentifier()
{
    return u"com.quietmill42.Clipnest"_s;
}

QString dataDir()
{
    return folder(QStandardPaths::GenericDataLocation, u"data"_s);
}

QString configDir()
{
    return folder(QStandardPaths::GenericConfigLocation, u"config"_s);
}

QString cacheDir()
{
    return folder(QStandardPaths::GenericCacheLocation, u"cache"_s);
}

QString runtimeDir()
{
    // A root that has been set wins even when the variable is missing, so the fallback inside the
    // cache folder applies only to a normal run.
    if (root().isEmpty() && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return ensureDir(cacheDir() + u"/runtime"_s);
    return folder(QStandardPaths::RuntimeLocation, u"runtime"_s);
}

QString ensureDir(const QString& path)
{
    if (path.isEmpty())
        return {};
    QDir dir(path);
    if (!dir.exists()) {
        // Create each missing level ourselves so none of them is ever wider than 0700.
        const QString absolute = dir.absolutePath();
        QString built;
        const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            built += u'/' + part;
            // Levels that already exist keep their permissions: for "/home/u/a/b" with "/home/u"
            // present, only "a" and "b" are created and narrowed.
            if (QDir(built).exists())
                continue;
            if (!QDir().mkdir(built))
                return {};
            QFile::setPermissions(built, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    return path;
}

// Masks group and other bits for the whole process, so a file requested with mode 0666 is created
// as 0600, then narrows what earlier runs left behind.
void restrictToOwner()
{
    ::umask(S_IRWXG | S_IRWXO);
    constexpr auto folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto fileMode = QFile::ReadOwner | QFile::WriteOwner;
    const auto restrict = [](const QString& path, QFile::Permissions mode) {
        // A file of someone else's, or on a file system without modes, cannot be changed: the log says so.
        constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther;
        // Paths without group or other bits are left alone, so a file its owner made read-only
        // stays that way.
        if ((QFile::permissions(path) & others) && !QFile::setPermissions(path, mode))
            qCWarning(Log::base).noquote() << "Cannot keep" << path << "to its owner alone";
    };
    for (const QString& folder : {dataDir(), configDir(), cacheDir()}) {
        if (folder.isEmpty())
            continue;
        restrict(folder, folderMode);
        QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                             QDirIterator::Subdirectories);
        while (folders.hasNext())
            restrict(folders.next(), folderMode);
    }
    // Only files directly in these two folders are narrowed; deeper ones are shielded by the
    // owner-only folders above them.
    for (const QString& folder : {dataDir(), configDir()}) {
        if (folder.isEmpty())
            continue;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            restrict(file.filePath(), fileMode);
    }
}

void setRoot(const QString& newRoot)
{
    QMutexLocker lock(&rootMutex);
    testRoot = newRoot;
}

} // namespace Platform::Paths
