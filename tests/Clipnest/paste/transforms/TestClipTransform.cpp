// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/ClipTransform.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/script/Script.h"
#include "Platform/store/Context.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Runs applyTransform() on clips saved in a real store and reads them back to see which texts
// changed. insert() saves a clip and returns the record that the action takes, and stored()
// fetches the saved state again through a new context, so a check does not look at the caller's
// copy. The results land later, so the test waits for the last expected change and then compares
// the others directly. The store is made anew before a test function and dropped after it, also
// when the test fails.
Transform transformOf(std::optional<BuiltInTransform> builtIn, const QString& script = {})
{
    // Both apply flags and the switch off: the action runs whatever it is handed.
    return {QUuid::createUuid(), u"Mine"_s, false, false, false, script, builtIn};
}

} // namespace

/// The clip list's transform action against the real store in a temporary folder.
class TestClipTransform : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rewritesTheGivenClipsAsText();

private:
    ClipboardItem insert(const QString& type, const QString& text);
    StoredClip stored(const ClipboardItem& clip);

    std::unique_ptr<StoreFixture> m_data;
};

void TestClipTransform::init()
{
    m_data = std::make_unique<StoreFixture>();
}

void TestClipTransform::cleanup()
{
    m_data.reset();
}

ClipboardItem TestClipTransform::insert(const QString& type, const QString& text)
{
    StoredClip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = QDateTime::currentDateTimeUtc();
    clip.itemType = type;
    clip.string = text;
    clip.appBundleId = u"org.example.Editor"_s;
    clip.appName = u"Editor"_s;
    clip.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    clip.device = u"linux"_s;
    const auto context = m_data->database.backgroundContext();
    // The object id exists only after the insert. It must be in the clip before the record is
    // built, because stored() finds the clip by it. The call blocks, so capturing local variables
    // by reference is sound.
    context->performAndWait([&] { clip.objectId = *context->insert(StoredClip::entityName, clip.values()); });
    const auto record = ClipboardItem::fromStored(clip);
    // QVERIFY returns without a value and so cannot be used in a function that returns a record.
    if (!record)
        qFatal("the test clip makes no record");
    return *record;
}

StoredClip TestClipTransform::stored(const ClipboardItem& clip)
{
    StoredClip result;
    const auto context = m_data->database.backgroundContext();
    // Expects a record that carries an object id and whose object is still in the store.
    context->performAndWait([&] { result = StoredClip::fromObject(*context->existingObject(*clip.objectId)); });
    return result;
}

void TestClipTransform::rewritesTheGivenClipsAsText()
{
    TransformService service(std::make_unique<Platform::Script>());
    QObject context;
    const ClipboardItem plain = insert(u"Text"_s, u"hello"_s);
    const ClipboardItem rich = insert(u"Rich Text"_s, u"world"_s);
    // Not passed to the first run, so a change to it would mean that the action reached beyond the
    // clips it was given.
    const ClipboardItem other = insert(u"Text"_s, u"other"_s);

    applyTransform({plain, rich}, transformOf(BuiltInTransform::uppercase), service, m_data->database, &context);
    // rich is the last clip in the list, so plain is expected to be done once this holds and is
    // compared without waiting.
    QTRY_COMPARE(stored(rich).string, std::optional(u"WORLD"_s));
    QCOMPARE(stored(plain).string, std::optional(u"HELLO"_s));
    QCOMPARE(stored(rich).itemType, std::optional(u"Text"_s));
    QCOMPARE(stored(other).string, std::optional(u"other"_s));

    // Runs go one after another, so once the later one has landed the failing one is over.
    const Transform throwing = transformOf(std::nullopt, u"function transform() { throw new Error('no'); }"_s);
    applyTransform({rich}, throwing, service, m_data->database, &context);
    applyTransform({other}, transformOf(BuiltInTransform::capitalizeWords), service, m_data->database, &context);
    // Only the first letter changes: "other" becomes "Other". This is the sign that the throwing
    // run before it has ended, which makes the check on rich meaningful.
    QTRY_COMPARE(stored(other).string, std::optional(u"Other"_s));
    QCOMPARE(stored(rich).string, std::optional(u"WORLD"_s));
}

QTEST_GUILESS_MAIN(TestClipTransform)
#include "TestClipTransform.moc"
