// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/PublicHost.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Toolcrate;

// Checks which hosts resolvesPublicly accepts, with one table of hosts and one comparison for
// every row. Most rows are addresses in reserved ranges, and several ranges are paired with an
// address just past their end, so that a prefix of the wrong length fails on one side or the
// other. The remaining rows cover spellings of an address and names that must not count as public.
class TestPublicHost : public QObject
{
    Q_OBJECT

private slots:
    void tellsPublicHostsFromLocalOnes_data();
    void tellsPublicHostsFromLocalOnes();
};

void TestPublicHost::tellsPublicHostsFromLocalOnes_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("isPublic");
    QTest::newRow("a public IPv4 address") << u"93.184.216.34"_s << true;
    QTest::newRow("a public IPv6 address") << u"2606:2800:220:1::1"_s << true;
    QTest::newRow("loopback") << u"127.0.0.1"_s << false;
    QTest::newRow("loopback, anywhere in its range") << u"127.45.6.7"_s << false;
    QTest::newRow("this network, which reaches this machine") << u"0.0.0.0"_s << false;
    QTest::newRow("a router at 10/8") << u"10.0.0.1"_s << false;
    QTest::newRow("172.16/12, first") << u"172.16.0.1"_s << false;
    QTest::newRow("172.16/12, last") << u"172.31.255.254"_s << false;
    QTest::newRow("just past 172.16/12") << u"172.32.0.1"_s << true;
    QTest::newRow("a printer at 192.168/16") << u"192.168.1.20"_s << false;
    QTest::newRow("link-local IPv4") << u"169.254.169.254"_s << false;
    // The range is 100.64/10, whose second octet runs from 64 to 127. A test for the whole of
    // 100/8 would fail on 100.128.0.1.
    QTest::newRow("carrier-grade NAT, first") << u"100.64.0.1"_s << false;
    QTest::newRow("carrier-grade NAT, last") << u"100.127.255.254"_s << false;
    QTest::newRow("just past carrier-grade NAT") << u"100.128.0.1"_s << true;
    // The range is 198.18/15, which covers 198.18 and 198.19 only.
    QTest::newRow("benchmarking network") << u"198.19.255.1"_s << false;
    QTest::newRow("just past the benchmarking network") << u"198.20.0.1"_s << true;
    QTest::newRow("IPv4 multicast") << u"224.0.0.251"_s << false;
    // IPv4 multicast is 224/4, so the first octet runs from 224 to 239.
    QTest::newRow("IPv4 multicast, last") << u"239.255.255.250"_s << false;
    QTest::newRow("IPv6 multicast") << u"ff02::fb"_s << false;
    // An IPv4 address mapped into IPv6 must be judged by the IPv4 address it carries, since none
    // of the IPv6 ranges here would match it.
    QTest::newRow("carrier-grade NAT in IPv6 form") << u"::ffff:100.64.1.1"_s << false;
    QTest::newRow("IPv6 loopback") << u"::1"_s << false;
    QTest::newRow("IPv6 in brackets, as a URL writes it") << u"[::1]"_s << false;
    QTest::newRow("IPv6 unspecified") << u"::"_s << false;
    // Unique local addresses are fc00::/7, which takes in those that begin with fd.
    QTest::newRow("IPv6 unique local") << u"fd12:3456::1"_s << false;
    QTest::newRow("IPv6 link-local") << u"fe80::1"_s << false;
    QTest::newRow("IPv4 loopback in IPv6 form") << u"::ffff:127.0.0.1"_s << false;
    QTest::newRow("localhost") << u"localhost"_s << false;
    QTest::newRow("a .local name") << u"printer.local"_s << false;
    QTest::newRow("a .internal name, any case") << u"Admin.Internal"_s << false;
    // The top-level name .invalid is reserved and never resolves, so this row shows that a host
    // without an address is not public.
    QTest::newRow("a name that does not resolve") << u"nothing.invalid"_s << false;
}

void TestPublicHost::tellsPublicHostsFromLocalOnes()
{
    QFETCH(QString, host);
    QFETCH(bool, isPublic);
    // Names are resolved; addresses in text resolve to themselves, with no network needed.
    QCOMPARE(PublicHost::resolvesPublicly(host), isPublic);
}

QTEST_GUILESS_MAIN(TestPublicHost)
#include "TestPublicHost.moc"
