// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/LinkView.h"
#include "support/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "support/TestDataFolder.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Checks the web page preview of a link clip against an HTTP server that runs inside the test.
// Each test builds a clip with this helper, gives it to ItemVisualView and follows the LinkView
// inside: a page that loads, one that cannot be reached, and addresses that are not web addresses.
// Loading runs on the event loop, so the first two poll the view's state, while a refused scheme
// is settled as soon as the view is shown.
ClipboardItem linkClip(const QUrl& url, const QString& title = u"Stored title"_s)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = ItemType::link;
    item.string = url.toString();
    item.itemContent = ItemContent::Link{url, title, std::nullopt};
    return item;
}

/// A port on the loopback address that nothing listens on.
quint16 closedPort()
{
    // listen() without a port number takes a free one from the system. The server is destroyed on
    // return, which closes the port again, so a later connection to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

class TestLinkView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheSpinnerWhileThePageLoads();
    void aPageThatFailsStopsTheSpinner();
    void onlyWebAddressesAreOpened();
};

void TestLinkView::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
}

void TestLinkView::showsTheSpinnerWhileThePageLoads()
{
    TestDataFolder folder;
    LocalHttpServer server;
    server.setPage("/", "text/html",
                   "<html><head><title>Local</title></head><body><h1>A local page</h1><a id=next href='/next'>next</a>"
                   "</body></html>");
    server.setPage("/next", "text/html", "<html><body>the next page</body></html>");

    ItemVisualView preview(linkClip(server.url(u"/"_s)), PreviewServices{});
    auto* view = qobject_cast<LinkView*>(preview.contentView());
    QVERIFY(view);
    // Loading counts from construction, before anything is shown. The spy is created after this
    // check and before show(), so it sees the end of loading.
    QVERIFY(view->isLoading());
    QSignalSpy loading(view, &LinkView::loadingChanged);
    preview.resize(500, 736);
    preview.show();
    QVERIFY(view->webView());
    // Asks for a recorded change as well as the idle state. The macro returns as soon as both
    // hold, so the long limit costs time only when the page does not load.
    QTRY_VERIFY_WITH_TIMEOUT(!loading.isEmpty() && !view->isLoading(), 60000);
    QVERIFY(!view->showsFallback());
    QVERIFY(!server.received().isEmpty());
    // The header name is looked up in lower case. Even the first request must carry the view's own
    // user agent.
    QCOMPARE(server.received().first().headers.value("user-agent"), LinkView::userAgent);
    // The page keeps no keyboard focus once loaded.
    QVERIFY(!view->webView()->hasFocus());
}

void TestLinkView::aPageThatFailsStopsTheSpinner()
{
    TestDataFolder folder;
    ItemVisualView preview(linkClip(QUrl(u"http://127.0.0.1:%1/"_s.arg(closedPort()))), PreviewServices{});
    auto* view = qobject_cast<LinkView*>(preview.contentView());
    preview.resize(500, 736);
    preview.show();
    QTRY_VERIFY_WITH_TIMEOUT(view->showsFallback(), 60000);
    QVERIFY(!view->isLoading());
    QCOMPARE(view->message(), u"The page could not be loaded."_s);
    QVERIFY(Catalogue::rawKeys(&preview).isEmpty());
}

// No waiting is needed here: right after show() the view must display its message, must not be
// loading and must have created no web view, so nothing exists that could open the address.
void TestLinkView::onlyWebAddressesAreOpened()
{
    for (const QString& address : {u"file:///etc/passwd"_s, u"ftp://127.0.0.1/x"_s, u"javascript:alert(1)"_s}) {
        ItemVisualView preview(linkClip(QUrl(address), QString()), PreviewServices{});
        auto* view = qobject_cast<LinkView*>(preview.contentView());
        preview.show();
        QVERIFY(view->showsFallback());
        QCOMPARE(view->webView(), nullptr);
        QVERIFY(!view->isLoading());
        QCOMPARE(view->message(), u"Only web addresses (http and https) are opened here."_s);
    }
}

QTEST_MAIN(TestLinkView)
#include "TestLinkView.moc"
