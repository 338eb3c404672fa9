// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/pasteboard/X11Pasteboard.h"
#include "support/ClipboardPeer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <random>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Platform::PasteboardItem;
using Platform::PasteboardType;
using Platform::X11Pasteboard;

using TypeList = QList<QString>;
using ItemTypes = QList<TypeList>;

namespace
{

// Reads the X11 clipboard while a separate program owns it, and checks types, data, change reports
// and limits. init() opens a fresh X11Pasteboard and ClipboardPeer; offer() and own() have the
// peer take the clipboard and wait until the pasteboard has noticed. items() then lists the types,
// but an item's data() asks the owner only when called, so the owner has to be alive, answering
// and unchanged at that moment. This limit is given to open() and bounds the wait for an answer;
// tests with a clock add slack to it.
constexpr auto timeLimit = 400ms;

// The PNG row calls this twice, for the offer and for the expected data, so it has to give the
// same bytes each time.
QByteArray pngBytes()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keeps the order of the item's types, which the tests compare as well.
TypeList identifiers(const PasteboardItem& item)
{
    TypeList list;
    for (const PasteboardType& type : item.types())
        list.append(type.identifier());
    return list;
}

} // namespace

class TestX11Pasteboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsWhatAnotherApplicationOffers_data();
    void readsWhatAnotherApplicationOffers();
    void readsALargeOfferIncrementally();
    void staleItemsReadNothingOnceTheOwnerChanged();
    void stalledOwnerCostsOneTimeLimit();
    void readsWhatAnOwnerWithSeveralTargetsOffers_data();
    void readsWhatAnOwnerWithSeveralTargetsOffers();
    void reportsEachNewOwnerAndItsWindow();
    void readsAreBoundedInTimeAndSize();

private:
    /// Has the test owner take the clipboard and waits until the pasteboard reads it.
    void own(const QStringList& arguments);

    /// Offers through the peer and waits until `observer` reads the new owner.
    void offer(const QByteArray& target, const QByteArray& data, X11Pasteboard* observer = nullptr);

    std::unique_ptr<X11Pasteboard> m_pasteboard;
    std::unique_ptr<ClipboardPeer> m_peer;
};

// Qt Test runs this before every test and every data row, so no row sees the owner or the limits
// of the one before.
void TestX11Pasteboard::init()
{
    m_pasteboard = X11Pasteboard::open(timeLimit);
    QVERIFY(m_pasteboard);
    m_peer = std::make_unique<ClipboardPeer>();
}

// The peer goes first, while the pasteboard that watches it still exists.
void TestX11Pasteboard::cleanup()
{
    m_peer.reset();
    m_pasteboard.reset();
}

// Without an observer the fixture's own pasteboard is the one that waits. A failed QVERIFY leaves
// this helper only; the test that called it goes on with the failure recorded.
void TestX11Pasteboard::offer(const QByteArray& target, const QByteArray& data, X11Pasteboard* observer)
{
    QVERIFY(!m_peer->offerTo(observer ? *observer : *m_pasteboard, target, data).isEmpty());
}

void TestX11Pasteboard::own(const QStringList& arguments)
{
    QVERIFY(!m_peer->ownFor(*m_pasteboard, arguments).isEmpty());
}

void TestX11Pasteboard::readsWhatAnotherApplicationOffers_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<ItemTypes>("types");
    QTest::addColumn<QString>("readType");
    QTest::addColumn<QList<QByteArray>>("readData");

    const QString text = u"public.utf8-plain-text"_s;
    const QString fileUrl = u"public.file-url"_s;
    // An empty target leaves the choice to xclip, which then offers its own set of text targets.
    QTest::newRow("xclip's own text targets give one text type")
        << QByteArray() << "Grüße"_ba << ItemTypes{{text}} << text << QList<QByteArray>{"Grüße"_ba};
    QTest::newRow("UTF8_STRING") << "UTF8_STRING"_ba
                                 << "two words"_ba << ItemTypes{{text}} << text << QList<QByteArray>{"two words"_ba};
    // The single Latin-1 byte 0xE9 has to come back as the two UTF-8 bytes of é, so the data is
    // converted and not just passed on.
    QTest::newRow("Latin-1 STRING is read as UTF-8 text")
        << "STRING"_ba
        << "caf\xe9"_ba << ItemTypes{{text}} << text << QList<QByteArray>{"café"_ba};
    QTest::newRow("HTML") << "text/html"_ba
                          << "<b>bold</b>"_ba << ItemTypes{{u"public.html"_s}} << u"public.html"_s
                          << QList<QByteArray>{"<b>bold</b>"_ba};
    QTest::newRow("RTF") << "text/rtf"_ba
                         << "{\\rtf1 hi}"_ba << ItemTypes{{u"public.rtf"_s}} << u"public.rtf"_s
                         << QList<QByteArray>{"{\\rtf1 hi}"_ba};
    QTest::newRow("PNG") << "image/png"_ba << pngBytes() << ItemTypes{{u"public.png"_s}} << u"public.png"_s
                         << QList<QByteArray>{pngBytes()};
    QTest::newRow("one file URI") << "text/uri-list"_ba
                                  << "file:///tmp/a%20b.txt\r\n"_ba << ItemTypes{{fileUrl}} << fileUrl
                                  << QList<QByteArray>{"file:///tmp/a%20b.txt"_ba};
    // A selection holds one list, so the pasteboard splits it: each file becomes an item of its
    // own, without its line end.
    QTest::newRow("three file URIs give three items, comments skipped")
        << "text/uri-list"_ba
        << "# copied\r\nfile:///a\r\nfile:///b\r\nfile:///c\r\n"_ba << ItemTypes{{fileUrl}, {fileUrl}, {fileUrl}}
        << fileUrl << QList<QByteArray>{"file:///a"_ba, "file:///b"_ba, "file:///c"_ba};
    // With no file in the list there is nothing to split, and the data comes through whole, CRLF
    // included.
    QTest::newRow("a URI list without files passes under its own name")
        << "text/uri-list"_ba
        << "https://example.org/\r\n"_ba << ItemTypes{{u"text/uri-list"_s}} << u"text/uri-list"_s
        << QList<QByteArray>{"https://example.org/\r\n"_ba};
    // Only the type changes; the data read through it is still the owner's word.
    QTest::newRow("the password manager hint 'secret' is the concealed type")
        << "x-kde-passwordManagerHint"_ba
        << "secret"_ba << ItemTypes{{u"org.nspasteboard.ConcealedType"_s}} << u"org.nspasteboard.ConcealedType"_s
        << QList<QByteArray>{"secret"_ba};
    // The same target as in the row above gives another type because its data differs, so items()
    // has to read the hint before it can name the types.
    QTest::newRow("any other hint passes under its own name")
        << "x-kde-passwordManagerHint"_ba
        << "public"_ba << ItemTypes{{u"x-kde-passwordManagerHint"_s}} << u"x-kde-passwordManagerHint"_s
        << QList<QByteArray>{"public"_ba};
    QTest::newRow("the own marker passes under its own name")
        << "com.quietmill42.fromClipnest"_ba
        << "1"_ba << ItemTypes{{u"com.quietmill42.fromClipnest"_s}} << u"com.quietmill42.fromClipnest"_s
        << QList<QByteArray>{"1"_ba};
}

void TestX11Pasteboard::readsWhatAnotherApplicationOffers()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, offered);
    QFETCH(ItemTypes, types);
    QFETCH(QString, readType);
    QFETCH(QList<QByteArray>, readData);

    offer(target, offered);
    const QList<PasteboardItem> items = m_pasteboard->items();
    ItemTypes seen;
    QList<QByteArray> data;
    for (const PasteboardItem& item : items) {
        seen.append(identifiers(item));
        // The filler keeps one entry per item, so a failed read shows up in its place instead of
        // shortening the list.
        data.append(item.data(PasteboardType(readType)).value_or("<none>"_ba));
    }
    QCOMPARE(seen, types);
    QCOMPARE(data, readData);
}

void TestX11Pasteboard::readsALargeOfferIncrementally()
{
    // This makes 6,291,456 bytes. The fixed seed repeats them on every run, and because they form
    // no pattern, a chunk that is lost, doubled or out of order shows as a difference.
    QByteArray large(6 * 1024 * 1024, Qt::Uninitialized);
    std::mt19937 random(42);
    for (char& byte : large)
        byte = static_cast<char>(random());
    offer("application/octet-stream"_ba, large);
    const QList<PasteboardItem> items = m_pasteboard->items();
    QCOMPARE(items.size(), 1);
    const std::optional<QByteArray> read = items[0].data(PasteboardType(u"application/octet-stream"_s));
    QVERIFY(read);
    // The sizes are compared first, so a read that ends early is reported with both numbers.
    QCOMPARE(read->size(), large.size());
    QVERIFY(*read == large);
}

void TestX11Pasteboard::staleItemsReadNothingOnceTheOwnerChanged()
{
    offer("UTF8_STRING"_ba, "first"_ba);
    // Only the types are known at this point. The data was never fetched, so it can't be served
    // from memory after the owner has changed.
    const QList<PasteboardItem> first = m_pasteboard->items();
    QCOMPARE(first.size(), 1);
    offer("UTF8_STRING"_ba, "second"_ba);
    // The old item must give nothing here. Asking the clipboard again would return "second" under
    // an item that stood for "first".
    QCOMPARE(first[0].data(PasteboardType::string()), std::nullopt);
    const QList<PasteboardItem> second = m_pasteboard->items();
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].string(), u"second"_s);
}

void TestX11Pasteboard::stalledOwnerCostsOneTimeLimit()
{
    // Stopped before anything was read: the list of targets runs out of time once, and nothing else waits.
    const std::unique_ptr<X11Pasteboard> probe = X11Pasteboard::open(timeLimit);
    // The probe does the waiting. If m_pasteboard waited, it would read the targets while the peer
    // still answers, and the first items() below would have nothing to time out on.
    offer("UTF8_STRING"_ba, "held"_ba, probe.get());
    // A stopped peer still owns the clipboard but no longer answers, unlike one that has exited.
    m_peer->stop();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_pasteboard->items().isEmpty());
    // The failure is remembered for this owner, so this call and the next return empty without
    // asking again.
    QVERIFY(m_pasteboard->items().isEmpty());
    QVERIFY(m_pasteboard->readImages().isEmpty());
    // One limit of 400 ms plus 1000 ms of slack allows 1400 ms for all three calls together.
    QVERIFY2(timer.elapsed() < timeLimit.count() + 1000, qPrintable(QString::number(timer.elapsed())));
    m_peer->resume();

    // Stopped after its targets were read: the first data read runs out of time, the rest answer at once.
    offer("UTF8_STRING"_ba, "held again"_ba);
    // The targets are read while the peer is awake, so only the data is outstanding when it stops.
    const QList<PasteboardItem> items = m_pasteboard->items();
    QCOMPARE(items.size(), 1);
    m_peer->stop();
    timer.restart();
    QCOMPARE(items[0].data(PasteboardType::string()), std::nullopt);
    QVERIFY(m_pasteboard->readImages().isEmpty());
    // The types were read before the stop and stay available: a stalled owner loses its data, not
    // its list.
    QVERIFY(m_pasteboard->items()[0].types() == items[0].types());
    QVERIFY2(timer.elapsed() < timeLimit.count() + 1000, qPrintable(QString::number(timer.elapsed())));
    m_peer->resume();

    // An owner that answers again is read as usual once it offers anew.
    offer("UTF8_STRING"_ba, "awake"_ba);
    // value(0) gives a default item if the list is empty, so a failure is reported by the
    // comparison and not by an out-of-range access.
    QCOMPARE(m_pasteboard->items().value(0).string(), u"awake"_s);
}

// The arguments describe the owner: -t is followed by a target and its data, -r by a target that
// is offered but refused when asked for.
void TestX11Pasteboard::readsWhatAnOwnerWithSeveralTargetsOffers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TypeList>("types");
    QTest::addColumn<QString>("text");

    const QString text = u"public.utf8-plain-text"_s;
    const QString concealed = u"org.nspasteboard.ConcealedType"_s;
    // Eight targets are offered and two types remain. The machine and user details, the toolkit's
    // and browser's internal targets and SAVE_TARGETS say nothing about what was copied.
    QTest::newRow("the protocol's and toolkits' own targets are no content")
        << QStringList{u"-t"_s,
                       u"UTF8_STRING"_s,
                       u"words"_s,
                       u"-t"_s,
                       u"HOSTNAME"_s,
                       u"box"_s,
                       u"-t"_s,
                       u"USER"_s,
                       u"me"_s,
                       u"-t"_s,
                       u"IP_ADDRESS"_s,
                       u"1234"_s,
                       u"-t"_s,
                       u"TK_COMPOUND_TEXT"_s,
                       u"x"_s,
                       u"-t"_s,
                       u"chromium/x-internal-source-rfh-token"_s,
                       u"x"_s,
                       u"-t"_s,
                       u"text/html"_s,
                       u"<b>words</b>"_s,
                       u"-r"_s,
                       u"SAVE_TARGETS"_s}
        << TypeList{text, u"public.html"_s} << u"words"_s;
    QTest::newRow("a hint in capitals is still the concealed type")
        << QStringList{u"-t"_s, u"UTF8_STRING"_s, u"pw"_s, u"-t"_s, u"x-kde-passwordManagerHint"_s, u"SECRET"_s}
        << TypeList{text, concealed} << u"pw"_s;
    // The hint is announced but can't be read, so it is unknown whether the text is secret. The
    // doubt is settled on the side of concealing it.
    QTest::newRow("a hint the owner will not hand over counts as concealed")
        << QStringList{u"-t"_s, u"UTF8_STRING"_s, u"pw"_s, u"-r"_s, u"x-kde-passwordManagerHint"_s}
        << TypeList{text, concealed} << u"pw"_s;
    // The marker counts by being there; its data is empty and is not looked at.
    QTest::newRow("the MIME spelling of the concealed type")
        << QStringList{u"-t"_s, u"UTF8_STRING"_s, u"pw"_s, u"-t"_s, u"application/x-nspasteboard-concealed-type"_s,
                       u""_s}
        << TypeList{text, concealed} << u"pw"_s;
    QTest::newRow("the MIME spellings of the transient and generated types")
        << QStringList{u"-t"_s,
                       u"UTF8_STRING"_s,
                       u"otp"_s,
                       u"-t"_s,
                       u"application/x-nspasteboard-transient-type"_s,
                       u""_s,
                       u"-t"_s,
                       u"application/x-nspasteboard-autogenerated-type"_s,
                       u""_s}
        << TypeList{text, u"org.nspasteboard.TransientType"_s, u"org.nspasteboard.AutoGeneratedType"_s} << u"otp"_s;
}

void TestX11Pasteboard::readsWhatAnOwnerWithSeveralTargetsOffers()
{
    QFETCH(QStringList, arguments);
    QFETCH(TypeList, types);
    QFETCH(QString, text);
    own(arguments);
    const QList<PasteboardItem> items = m_pasteboard->items();
    QCOMPARE(items.size(), 1);
    // The order of the types is compared too, and it follows the order in which the owner named
    // its targets.
    QCOMPARE(identifiers(items[0]), types);
    QCOMPARE(items[0].string(), text);
}

void TestX11Pasteboard::reportsEachNewOwnerAndItsWindow()
{
    QList<X11Pasteboard::Change> changes;
    std::mutex mutex;
    // The handler and the test share the list across threads, hence the mutex around each access.
    m_pasteboard->setChangeHandler([&](const X11Pasteboard::Change& change) {
        std::lock_guard lock(mutex);
        changes.append(change);
    });
    // Returns a copy made under the lock, so the checks below can look at it while the handler
    // goes on appending.
    const auto seen = [&] {
        std::lock_guard lock(mutex);
        return changes;
    };

    // Text that is not UTF-8 is kept, its broken sequences replaced.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"text"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("caf\xe9 \xff!");
    file.close();
    own({u"-t"_s, u"UTF8_STRING"_s, u"@"_s + file.fileName()});
    // Each of the two bad bytes becomes one U+FFFD. 0xE9 would open a longer sequence, but the
    // blank after it does not belong to one and has to survive.
    QCOMPARE(m_pasteboard->items().value(0).string(), u"caf\uFFFD \uFFFD!"_s);
    QVERIFY(m_pasteboard->ownerWindow() != 0);
    // Having read the new owner does not mean that the handler has run already, so its first
    // report is waited for.
    QTRY_VERIFY(!seen().isEmpty());
    // The report carries the same count as the pasteboard, so a handler can tell which contents it
    // is being told about.
    QCOMPARE(seen().last().changeCount, m_pasteboard->changeCount());
    QVERIFY(!seen().last().ownerGone);

    // An owner that leaves takes the contents with it.
    QVERIFY(m_peer->own({u"-t"_s, u"UTF8_STRING"_s, u"brief"_s, u"--exit-after"_s, u"300"_s}));
    // The exit of the program and the report of it reach the test by different ways, so each is
    // waited for in turn.
    QTRY_VERIFY(m_peer->hasExited());
    QTRY_VERIFY(seen().last().ownerGone);
    // Zero stands for a clipboard that nobody owns.
    QCOMPARE(m_pasteboard->ownerWindow(), 0u);
    QVERIFY(m_pasteboard->items().isEmpty());
    // The handler refers to local variables of this test, while the pasteboard lives until
    // cleanup(). It has to be taken off before they go out of scope.
    m_pasteboard->setChangeHandler({});
}

void TestX11Pasteboard::readsAreBoundedInTimeAndSize()
{
    const QByteArray text(20 * 1024, 'x');
    QTemporaryDir dir;
    QFile file(dir.filePath(u"text"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    const QString offer = u"@"_s + file.fileName();

    // Each chunk comes within the time limit, but the whole read has one deadline.
    const auto bounded = X11Pasteboard::open(timeLimit, 1500ms);
    QVERIFY(bounded);
    // The text is 20480 bytes, so chunks of 1024 make 20 pieces, 300 ms apart: about 6 seconds in
    // all. Each pause stays below the 400 ms limit, and only the total of 1500 ms can end the
    // read.
    const QStringList dripping = {u"-t"_s, u"UTF8_STRING"_s, offer, u"--drip"_s, u"300"_s, u"--chunk"_s, u"1024"_s};
    own(dripping);
    QElapsedTimer timer;
    timer.start();
    const QList<PasteboardItem> items = bounded->items();
    QCOMPARE(items.size(), 1);
    // What had arrived by the deadline is dropped: a read gives the whole data or nothing.
    QCOMPARE(items[0].data(PasteboardType::string()), std::nullopt);
    QVERIFY2(timer.elapsed() < 1500 + 1000, qPrintable(QString::number(timer.elapsed())));

    // A new owner ends a read of the old one at once.
    own(dripping);
    const QList<PasteboardItem> old = m_pasteboard->items();
    // The starting value differs from nullopt, so the comparison after join() proves that the read
    // ran and returned nothing.
    std::optional<QByteArray> read = "not read yet"_ba;
    // data() blocks until the read ends, so it runs on its own thread while this one brings in the
    // new owner.
    std::thread reader([&] { read = old.value(0).data(PasteboardType::string()); });
    // Half a second puts the reader well inside a transfer of about 6 seconds when the owner
    // changes.
    QTest::qWait(500);
    // A second peer takes over, so that the first is still busy sending when it loses the
    // clipboard.
    ClipboardPeer successor;
    // The clock starts at the takeover, so it measures only how long the reader needs to give up.
    timer.restart();
    QVERIFY(successor.offer("UTF8_STRING"_ba, "next"_ba));
    // The result may be looked at only after join(), as the other thread writes it until then.
    reader.join();
    QCOMPARE(read, std::nullopt);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    successor.end();

    // Beyond the size limit a type reads nothing, whether answered at once or in chunks.
    m_pasteboard->setItemSizeLimit(10 * 1024);
    // The first round sends the text without pauses or a set chunk size, the second in five chunks
    // of 4096 bytes. There the third chunk brings the total to 12288 and passes the limit of
    // 10240.
    for (const QStringList& extra : {QStringList(), QStringList{u"--drip"_s, u"0"_s, u"--chunk"_s, u"4096"_s}}) {
        own(QStringList{u"-t"_s, u"UTF8_STRING"_s, offer, u"-t"_s, u"text/html"_s, u"<p>small</p>"_s} + extra);
        const QList<PasteboardItem> large = m_pasteboard->items();
        QCOMPARE(large.size(), 1);
        QCOMPARE(large[0].data(PasteboardType::string()), std::nullopt);
        // The limit holds for each type by itself, and giving up on the long text must not count
        // against the owner: the 12 bytes of HTML still arrive.
        QCOMPARE(large[0].data(PasteboardType::html()), "<p>small</p>"_ba);
    }
    // The limit is inclusive: with exactly 20480 bytes allowed, the text of that size is read in
    // full.
    m_pasteboard->setItemSizeLimit(text.size());
    own({u"-t"_s, u"UTF8_STRING"_s, offer, u"--drip"_s, u"0"_s, u"--chunk"_s, u"4096"_s});
    QCOMPARE(m_pasteboard->items().value(0).data(PasteboardType::string()), text);
}

// The pasteboard is opened without a GUI application, but these tests do need an X server to run
// against.
QTEST_GUILESS_MAIN(TestX11Pasteboard)
#include "TestX11Pasteboard.moc"
