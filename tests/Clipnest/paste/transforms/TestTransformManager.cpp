// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/script/Script.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Checks how a list of transforms is seeded, replaced and run as two chains, one for copy and
// paste and one for new clips. The bits here are combined in builtIn() and script() to make a
// transform that takes part in one chain, both or neither: it runs when it is activated and
// carries the flag of that chain. Text passes from one transform to the next in list order. The
// manager works through a service, so a test function gets a new pair, built service first and
// torn down manager first.
enum Flag
{
    // Each flag has a bit of its own so that they can be joined: activated | onNewClip is 5 and
    // leaves copy and paste out.
    activated = 1,
    onCopyPaste = 2,
    onNewClip = 4,
};

Transform builtIn(BuiltInTransform kind, int flags)
{
    // The fields are filled by position, and their order is not that of the bits: new clip, copy
    // and paste, then activated. Swapping two of these lines would still compile.
    return {QUuid::createUuid(),
            builtInTransformName(kind),
            bool(flags & onNewClip),
            bool(flags & onCopyPaste),
            bool(flags & activated),
            QString(),
            kind};
}

Transform script(const QString& source, int flags)
{
    // Without a built-in kind, the source text is what runs.
    return {QUuid::createUuid(),
            u"Script"_s,
            bool(flags & onNewClip),
            bool(flags & onCopyPaste),
            bool(flags & activated),
            source,
            std::nullopt};
}

} // namespace

class TestTransformManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void seedsTheElevenDefaultsOnlyIntoAnEmptyList();
    void announcesOnlyRealChanges();
    void chainsRunActivatedTransformsInListOrder();
    void chainsWithoutQualifyingTransforms();
    void aFailingScriptIsSkippedInAChain();
    void callbackChainsAnswerOnTheMainQueue();

private:
    // Declared before the manager, so it is also destroyed after it if cleanup() has not run.
    std::unique_ptr<TransformService> m_service;
    std::unique_ptr<TransformManager> m_manager;
};

void TestTransformManager::init()
{
    m_service = std::make_unique<TransformService>(std::make_unique<Platform::Script>());
    m_manager = std::make_unique<TransformManager>(*m_service);
}

void TestTransformManager::cleanup()
{
    // The manager was given a reference to the service, so it goes first.
    m_manager.reset();
    m_service.reset();
}

void TestTransformManager::seedsTheElevenDefaultsOnlyIntoAnEmptyList()
{
    m_manager->seedDefaults();
    const std::vector<Transform> list = m_manager->transforms();
    QCOMPARE(list.size(), size_t(11));

    // Nine built-ins followed by two scripts, which have no kind. This is why the loop below
    // splits at index 9.
    const std::vector<std::optional<BuiltInTransform>> kinds{
        BuiltInTransform::uppercase,
        BuiltInTransform::lowercase,
        BuiltInTransform::capitalizeWords,
        BuiltInTransform::trimTrailingWhitespaces,
        BuiltInTransform::trimTrailingNewlines,
        BuiltInTransform::removeEmptyLines,
        BuiltInTransform::removeExtraWhitespaces,
        BuiltInTransform::removeWhitespaces,
        BuiltInTransform::removeTrackingsInUrl,
        std::nullopt,
        std::nullopt,
    };
    // The first three names are looked up by translation id, so the comparison holds whichever
    // translation is loaded. The others are fixed texts.
    const QStringList names{qtTrId("transform.builtIn.uppercase"),
                            qtTrId("transform.builtIn.lowercase"),
                            qtTrId("transform.builtIn.capitalizeWords"),
                            u"Trim trailing whitespaces"_s,
                            u"Trim trailing newlines"_s,
                            u"Remove empty lines"_s,
                            u"Remove extra whitespaces"_s,
                            u"Remove whitespaces"_s,
                            u"Remove trackings in URL"_s,
                            u"Remove tabs"_s,
                            u"Make bullet list"_s};
    QSet<QUuid> ids;
    for (size_t i = 0; i < list.size(); ++i) {
        const Transform& transform = list[i];
        QCOMPARE(transform.builtIn, kinds[i]);
        QCOMPARE(transform.name, names[int(i)]);
        QCOMPARE(transform.activated, i < 9);
        QVERIFY(!transform.applyNewClip && !transform.applyWhenCopyPaste);
        QCOMPARE(transform.script.isEmpty(), i < 9);
        ids.insert(transform.id);
    }
    // Ids that occurred twice would collapse in the set and leave fewer than 11.
    QCOMPARE(ids.size(), 11);
    // Sizes are in UTF-8 bytes, where the bullet character takes three. An edit that changes the
    // length of a seeded script shows up here.
    QCOMPARE(list[9].script.toUtf8().size(), 69);
    QCOMPARE(list[10].script.toUtf8().size(), 127);
    QVERIFY(list[10].script.contains(u"'\u2022'"_s));

    // Fresh defaults change no text: every apply flag is off.
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"ABC "_s), u"ABC "_s);
    // No result means that no transform applied, which differs from getting the same text back.
    QCOMPARE(m_manager->applyNewClipTransforms(u"ABC "_s), std::nullopt);

    // One entry is enough to make the list count as filled, so seeding must leave it as it is.
    const std::vector<Transform> mine{script(u"x"_s, activated)};
    m_manager->setTransforms(mine);
    m_manager->seedDefaults();
    QVERIFY(m_manager->transforms() == mine);
    // Two calls build two lists with ids of their own, so a default cannot be recognised by its
    // id.
    QVERIFY(TransformManager::defaultTransforms()[0].id != TransformManager::defaultTransforms()[0].id);
}

void TestTransformManager::announcesOnlyRealChanges()
{
    QSignalSpy changed(m_manager.get(), &TransformManager::transformsChanged);
    const std::vector<Transform> list{builtIn(BuiltInTransform::uppercase, activated)};
    m_manager->setTransforms(list);
    // The same list again, ids included, is no change and sends no signal.
    m_manager->setTransforms(list);
    QCOMPARE(changed.size(), 1);
    m_manager->setTransforms({});
    QCOMPARE(changed.size(), 2);
}

void TestTransformManager::chainsRunActivatedTransformsInListOrder()
{
    using B = BuiltInTransform;
    const Transform lower = builtIn(B::lowercase, activated | onCopyPaste | onNewClip);
    const Transform capitalize = builtIn(B::capitalizeWords, activated | onCopyPaste | onNewClip);
    // Each of these would show in the result if it ran.
    const std::vector<Transform> bystanders{
        builtIn(B::uppercase, activated),
        builtIn(B::uppercase, onCopyPaste | onNewClip),
        builtIn(B::removeWhitespaces, activated | onNewClip),
    };

    // In this order the text becomes "hello big world" and then "Hello Big World". The uppercase
    // entries between would spoil that if they ran.
    std::vector<Transform> list{bystanders[0], lower, bystanders[1], capitalize};
    m_manager->setTransforms(list);
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"HELLO BIG WORLD"_s), u"Hello Big World"_s);
    QCOMPARE(m_manager->applyNewClipTransforms(u"HELLO BIG WORLD"_s), std::optional(u"Hello Big World"_s));

    // With the two swapped, lowercase runs last and undoes the capitals, so the order of the list
    // shows in the result.
    list = {capitalize, bystanders[0], lower, bystanders[1]};
    m_manager->setTransforms(list);
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"HELLO BIG WORLD"_s), u"hello big world"_s);

    // Added at the end, this one removes the spaces for new clips, while copy and paste gives the
    // same text as before.
    list.push_back(bystanders[2]);
    m_manager->setTransforms(list);
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"HELLO BIG WORLD"_s), u"hello big world"_s);
    QCOMPARE(m_manager->applyNewClipTransforms(u"HELLO BIG WORLD"_s), std::optional(u"hellobigworld"_s));
}

void TestTransformManager::chainsWithoutQualifyingTransforms()
{
    // The two chains answer differently when nothing qualifies: copy and paste hands the text
    // back, a new clip gets no result.
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"As Is"_s), u"As Is"_s);
    QCOMPARE(m_manager->applyNewClipTransforms(u"As Is"_s), std::nullopt);
    // An activated transform with the other chain's flag still leaves the new clip chain empty.
    m_manager->setTransforms({builtIn(BuiltInTransform::uppercase, activated | onCopyPaste)});
    QCOMPARE(m_manager->applyNewClipTransforms(u"As Is"_s), std::nullopt);
    QVERIFY(!m_manager->hasNewClipTransforms());
    m_manager->setTransforms({builtIn(BuiltInTransform::uppercase, onNewClip)});
    QVERIFY(!m_manager->hasNewClipTransforms()); // not activated
    m_manager->setTransforms({builtIn(BuiltInTransform::uppercase, activated | onNewClip)});
    QVERIFY(m_manager->hasNewClipTransforms());
    m_manager->setTransforms({builtIn(BuiltInTransform::uppercase, activated | onCopyPaste)});
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"As Is"_s), u"AS IS"_s);
}

void TestTransformManager::aFailingScriptIsSkippedInAChain()
{
    const int flags = activated | onCopyPaste | onNewClip;
    // A script without a usable result passes on the text it was given: "a" becomes "a1", stays so
    // through the three failing scripts, and ends as "a12".
    m_manager->setTransforms({
        script(u"function transform(clip) { return clip.text + '1'; }"_s, flags),
        script(u"function transform(clip) { throw clip.text; }"_s, flags),
        script(u"function transform(clip) { return undefined; }"_s, flags),
        script(u"// no function of its own"_s, flags),
        script(u"function transform(clip) { return clip.text + '2'; }"_s, flags),
    });
    QCOMPARE(m_manager->applyCopyPasteTransforms(u"a"_s), u"a12"_s);
    // A chain whose every transform fails still counts as run: the clip gets its own text back.
    m_manager->setTransforms({script(u"function transform() { return null; }"_s, flags)});
    // This differs from the missing result of an empty chain: a result is present although the
    // text has not changed.
    QCOMPARE(m_manager->applyNewClipTransforms(u"a"_s), std::optional(u"a"_s));
}

void TestTransformManager::callbackChainsAnswerOnTheMainQueue()
{
    m_manager->setTransforms({builtIn(BuiltInTransform::uppercase, activated | onCopyPaste)});
    QObject context;
    std::optional<QString> copied;
    // The outer optional tells whether an answer has arrived, the inner one is the answer, which
    // may itself be empty. A single optional could not tell "no answer yet" from "nothing to
    // change".
    std::optional<std::optional<QString>> captured;
    m_manager->applyCopyPasteTransforms(u"a"_s, &context, [&](QString text) { copied = std::move(text); });
    m_manager->applyNewClipTransforms(u"a"_s, &context, [&](std::optional<QString> text) { captured = text; });
    // Waiting runs the event loop, through which the answer is delivered. The callbacks write to
    // local variables, so the test must not go on before both have come.
    QTRY_COMPARE(copied, std::optional(u"A"_s));
    QTRY_VERIFY(captured.has_value());
    // The only transform is for copy and paste, so the new clip chain answers with no result.
    QCOMPARE(*captured, std::nullopt);

    // An answer for a context that is gone is dropped.
    bool called = false;
    {
        // Destroyed at the end of this block, while the answer may still be on its way.
        QObject shortLived;
        m_manager->applyCopyPasteTransforms(u"b"_s, &shortLived, [&](const QString&) { called = true; });
    }
    // An empty job run with sync() returns after the work queued before it, so the transform has
    // finished by then.
    m_service->queue().sync([] {});
    // Runs the event loop for a moment. Without this an answer that was wrongly posted would not
    // be delivered and the check would pass for the wrong reason.
    QTest::qWait(20);
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestTransformManager)
#include "TestTransformManager.moc"
