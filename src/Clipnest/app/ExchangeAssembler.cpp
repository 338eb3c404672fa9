// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExchangeAssembler.h"

#include "Clipnest/app/Program.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/exchange/intents/IntentCommandLine.h"
#include "Clipnest/exchange/intents/IntentDispatcher.h"
#include "Clipnest/exchange/intents/IntentService.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTranslator>

#include <chrono>
#include <future>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// Past this a program that is ending will not publish the list; the script then sees none.
constexpr auto transformLoadLimit = std::chrono::seconds(5);

/// Has the launch's loader read the transform list again and waits until it is published on the main thread.
void loadTransformsAndWait(PreferenceManager& preferences, TransformManager& transforms)
{
    const auto done = std::make_shared<std::promise<void>>();
    std::future<void> loaded = done->get_future();
    Platform::DispatchQueue::main().async([&preferences, &transforms, done] {
        if (!preferences.hasStorage()) {
            transforms.seedDefaults();
            done->set_value();
            return;
        }
        const auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            QObject::connect(&preferences, &PreferenceManager::transformsLoaded, &preferences, [connection, done] {
                QObject::disconnect(*connection);
                done->set_value();
            });
        preferences.loadTransforms();
    });
    loaded.wait_for(transformLoadLimit);
}

} // namespace

ExchangeAssembler::ExchangeAssembler(Services services)
{
    Store& store = services.store;
    const auto enablesSync = [&store] { return store.preference().enablesSync; };
    ClipboardManager& clipboard = services.clipboard;
    IntentServices intents{
        .database = &Database::shared(),
        .enablesSync = enablesSync,
        .transformService = &services.transformService,
        .pasteboard = &Platform::Pasteboard::general(),
        .addItem =
            [&clipboard](std::optional<QImage> image, QString text, std::optional<Folder> folder,
                         std::optional<QString> name) {
                clipboard.addItem(std::move(image), std::move(text), std::move(folder), std::move(name));
            },
        .openApp = [open = std::move(services.openApp)] { Platform::DispatchQueue::main().async(open); },
        .contentByteLimit = clipSizeLimit(),
    };
    PreferenceManager& preferences = services.preferences;
    TransformManager& transforms = services.transforms;
    m_dispatcher = std::make_unique<IntentDispatcher>(
        std::move(intents), FolderQuery(Database::shared(), enablesSync),
        TransformQuery(transforms, [&preferences, &transforms] { loadTransformsAndWait(preferences, transforms); }));
    m_service = std::make_unique<IntentService>(*m_dispatcher);
}

void ExchangeAssembler::serve()
{
    // Without a session bus the program runs on its own, and so do its command lines.
    m_service->registerOn(QDBusConnection::sessionBus());
}

ExchangeAssembler::~ExchangeAssembler() = default;

bool ExchangeAssembler::isCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return IntentCommandLine::isCommand(arguments);
}

int ExchangeAssembler::runCommandLine(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"Clipnest"_s);
    QCoreApplication::setOrganizationDomain(u"quietmill42.com"_s);
    // This process is a composition root of its own: the store posts its changes to the notification center.
    Platform::NotificationCenter::install(std::make_unique<Platform::NotificationCenter>());

    IntentCommandLine::Standalone standalone;
    // No program answers: the reading intents open the store and the transform list in this process.
    standalone.call = [](const QString& method, const QVariantMap& parameters) {
        // This may be the first process to make the store: its files are the user's alone, as the program's.
        Platform::Paths::restrictToOwner();
        QTranslator english;
        if (english.load(u":/i18n/clipnest_en"_s))
            QCoreApplication::installTranslator(&english);
        Database database(Database::Options{});
        TransformService transformService(std::make_unique<Platform::Script>());
        TransformManager transforms(transformService);
        const auto enablesSync = [] { return AppGroupStore(AppGroupStore::defaultSuite()).enablesSync(); };
        const auto load = [&transforms] {
            // Read only: the running program is the one that keeps an unreadable file aside.
            if (const std::unique_ptr<Snugstore::Storage> storage = PreferenceManager::defaultStorage())
                transforms.setTransforms(PreferenceManager::readTransforms(*storage).transforms);
            transforms.seedDefaults();
        };
        // Adding, clearing and opening need the program, which the command line starts for them instead.
        const IntentDispatcher dispatcher({.database = &database,
                                           .enablesSync = enablesSync,
                                           .transformService = &transformService,
                                           .pasteboard = nullptr,
                                           .addItem = {},
                                           .openApp = {}},
                                          FolderQuery(database, enablesSync), TransformQuery(transforms, load));
        auto result = dispatcher.call(method, parameters);
        QCoreApplication::removeTranslator(&english);
        return result;
    };
    standalone.startProgram = [] {
        // Not on the command line's output: a script reading it to the end would wait for the program to quit.
        QProcess program;
        program.setProgram(QCoreApplication::applicationFilePath());
        program.setStandardInputFile(QProcess::nullDevice());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        return program.startDetached();
    };
    return IntentCommandLine::run(QCoreApplication::arguments(), standalone);
}

} // namespace Clipnest
