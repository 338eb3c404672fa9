// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace Platform::Paths
{

namespace
{

QMutex rootMutex;
QString testRoot;

QString root()
{
    QMutexLocker lock(&rootMutex);
    return testRoot;
}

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
            if (QDir(built).exists())
                continue;
            if (!QDir().mkdir(built))
                return {};
            QFile::setPermissions(built, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    return path;
}

void setRoot(const QString& newRoot)
{
    QMutexLocker lock(&rootMutex);
    testRoot = newRoot;
}

} // namespace Platform::Paths
