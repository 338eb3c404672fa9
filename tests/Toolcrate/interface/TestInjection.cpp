// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Injection.h"

#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Injected;
using Toolcrate::InjectedValues;

namespace
{

// Checks that handles for the same key type read and write one shared value, whether through the
// handle or through the static functions, and that different keys stay apart. Each key names its
// value type and holds the default in a static member.
struct GreetingKey
{
    using Value = QString;
    static inline Value sharedValue = u"hello"_s;
};

struct CountKey
{
    using Value = int;
    static inline Value sharedValue = 0;
};

// Checked at compile time: a type without the key's members is refused.
static_assert(Toolcrate::isInjectionKey<GreetingKey>);
static_assert(!Toolcrate::isInjectionKey<QString>);

} // namespace

class TestInjection : public QObject
{
    Q_OBJECT

private slots:
    void sharesOneValuePerKey();
};

void TestInjection::sharesOneValuePerKey()
{
    Injected<GreetingKey> first;
    Injected<GreetingKey> second;
    QCOMPARE(*first, u"hello"_s);
    // Assigning writes the shared value and does not rebind the handle, so second sees the new
    // text.
    first = u"bonjour"_s;
    QCOMPARE(second.get(), u"bonjour"_s);
    QCOMPARE(second->size(), 7);

    InjectedValues::setValue<GreetingKey>(u"hallo"_s);
    QCOMPARE(first.get(), u"hallo"_s);
    second.set(u"ciao"_s);
    QCOMPARE(InjectedValues::value<GreetingKey>(), u"ciao"_s);

    // Keys do not share.
    Injected<CountKey> count;
    count = 3;
    QCOMPARE(first.get(), u"ciao"_s);
    QCOMPARE(InjectedValues::value<CountKey>(), 3);
}

QTEST_GUILESS_MAIN(TestInjection)
#include "TestInjection.moc"
