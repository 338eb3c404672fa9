// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/paste/ClipJobs.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "support/LineEditPeer.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// Hands the search field's keys to its search state, as the side window does.
class FieldKeys : public QObject
{
public:
    explicit FieldKeys(SearchState& search) : m_search(search) {}

protected:
    // The filter returns true only when the press maps to a KeyEvent and the search state takes
    // it, and that keeps the key from the field. Anything else goes on to the field, which is how
    // typed letters still end up in it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (const auto mapped = KeyEvent::fromKeyDown(static_cast<const QKeyEvent&>(*event));
                mapped && m_search.handleKeyDown(*mapped))
                return true;
        return QObject::eventFilter(watched, event);
    }

private:
    SearchState& m_search;
};

/// The user's keyboard: real key presses through XTest.
bool xdotool(const QStringList& arguments)
{
    // The call blocks until xdotool has ended, so the test's own event loop stands still meanwhile
    // and the keys are handled only at the next waiting check. A program that can't be started
    // gives a negative code and so counts as a failure too.
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

} // namespace

// Runs the whole way from typed search to pasted text on a real X11 display, with a second program
// as the target.
class TestListPasteOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void typedSearchAndReturnPasteIntoTheOtherProgram();
};

void TestListPasteOnX11::typedSearchAndReturnPasteIntoTheOtherProgram()
{
    StoreFixture data;
    Database& database = data.database;
    for (const QString& text : {u"alpha one"_s, u"beta two"_s, u"gamma three"_s})
        StoredClips::insert(database, StoredClips::text(text));

    LineEditPeer peer;
    QVERIFY(peer.start());
    const auto pasteboard = Platform::X11Pasteboard::open();
    const auto keyboard = Platform::X11SyntheticKeyboard::open();
    // Both objects are dereferenced just below, so a failed open has to end the test here.
    QVERIFY(pasteboard && keyboard && keyboard->isTrusted());
    CopyService copy(
        *pasteboard, [](const QString& text) { return text; }, CopySources{});
    PasteService paste(
        *keyboard,
        [&] {
            // The peer is named as the previous application each time the paste asks, so the
            // target doesn't depend on which window had the focus before.
            return std::optional(PreviousApplication{peer.window(), peer.pid(), {}});
        },
        [] {});
    ClipJobs jobs(ClipJobs::road(copy, paste));
    const ClipListServices services{.jobs = &jobs};

    Preference settings;
    settings.hidesSideWindowAfterPaste = false;
    ClipListState holder(ClipListState::Place::side, database, services, [&] { return settings; });
    QWidget window;
    // The window owns the field and the list. It is declared after the state they work on, so it
    // is destroyed first and takes them along while that state still exists.
    auto* field = new QLineEdit(&window);
    auto* list = new CollectionView(ListDisplay::vertical, holder, ClipPictures{}, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(list);
    FieldKeys fieldKeys(holder.searchState());
    field->installEventFilter(&fieldKeys);
    holder.searchState().setTextField(field);
    QObject::connect(&holder.searchState(), &SearchState::keyForwarded, &holder.keyMap(),
                     &ClipKeyMap::handleSearchFieldEvent);
    QObject::connect(field, &QLineEdit::textChanged, &holder, &ClipListState::setSearchText);
    holder.setSideWindowSelection(ClipListState::Side::Selection::search(), QString());
    holder.reload();
    // All three clips have to be listed before typing starts, or a late first load could be
    // mistaken for the result of the search.
    QTRY_COMPARE(holder.items().size(), std::size_t(3));

    window.resize(400, 500);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Typed and confirmed at once: Return comes before the search's pause is over.
    QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"beta"_s}));
    // This wait runs the event loop that delivers the typed letters. Return is sent only once the
    // whole word is in the field.
    QTRY_COMPARE(field->text(), u"beta"_s);
    QVERIFY(xdotool({u"key"_s, u"Return"_s}));
    // Only one stored text contains "beta", so pasting "alpha one" or "gamma three" fails the
    // comparison. The longer timeout leaves room for the search, the copy and the paste into
    // another process.
    QTRY_COMPARE_WITH_TIMEOUT(peer.text(), u"beta two"_s, 10000);
}

QTEST_MAIN(TestListPasteOnX11)
#include "TestListPasteOnX11.moc"
