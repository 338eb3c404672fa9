// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/EngineModule.h"

#include "Platform/base/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace Platform::EngineModule
{

namespace
{

// Finds shared objects and helper programs by name in an ordered list of folders, and hands out
// symbol addresses from the modules it loads. resolve() keeps one entry per module name for the
// whole process: the first call for a name searches the folders through load(), and later calls
// reuse that outcome, a failure included. locate() walks the same folders but searches afresh on
// each call. A folder that holds a module must therefore be added before the first resolve() of
// that module.
struct Loaded
{
    std::unique_ptr<QLibrary> library;
    bool isLoaded = false;
};

std::mutex foldersMutex;
QStringList& addedFolders()
{
    static QStringList folders;
    return folders;
}

/// Beside the program first; an installed program knows no other place, so it never picks up a build tree's
/// module.
QStringList folders()
{
    QStringList found;
    const QFileInfo program(u"/proc/self/exe"_s);
    const QString beside = program.canonicalFilePath();
    if (!beside.isEmpty())
        found.append(QFileInfo(beside).absolutePath() + u"/modules"_s);
    const std::lock_guard lock(foldersMutex);
    found.append(addedFolders());
    return found;
}

std::unique_ptr<QLibrary> load(const QString& name)
{
    QString lastError;
    for (const QString& folder : folders()) {
        const QString path = QDir(folder).filePath(u"lib"_s + name + u".so"_s);
        if (!QFileInfo::exists(path))
            continue;
        auto library = std::make_unique<QLibrary>(path);
        if (library->load())
            return library;
        // A copy that exists but fails to load does not end the search; the next folder is tried,
        // and only the last error reaches the warning.
        lastError = library->errorString();
    }
    qCWarning(Log::modules).noquote() << "The module" << name << "cannot be loaded; what it does is unavailable:"
                                      << (lastError.isEmpty() ? u"not found"_s : lastError);
    return nullptr;
}

} // namespace

void addFolder(const QString& folder)
{
    const std::lock_guard lock(foldersMutex);
    addedFolders().append(folder);
}

QString locate(const QString& name)
{
    for (const QString& folder : folders()) {
        const QFileInfo program(QDir(folder).filePath(name));
        if (program.isFile() && program.isExecutable())
            return program.filePath();
    }
    return {};
}

void* resolve(const QString& name, const char* symbol)
{
    static std::mutex mutex;
    // Modules stay loaded until the process ends: objects they made may outlive any one caller.
    static std::map<QString, Loaded> loaded;
    // Held across the load as well, so two threads asking for the same module at once load it only
    // once.
    const std::lock_guard lock(mutex);
    Loaded& entry = loaded[name];
    if (!entry.isLoaded) {
        entry.library = load(name);
        // Set after a failure too: a null library then means "tried and failed", and neither the
        // search nor the warning is repeated.
        entry.isLoaded = true;
    }
    if (!entry.library)
        return nullptr;
    return reinterpret_cast<void*>(entry.library->resolve(symbol));
}

} // namespace Platform::EngineModule
