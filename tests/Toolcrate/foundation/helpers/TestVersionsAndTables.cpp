// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/AppVersion.h"
#include "Toolcrate/foundation/CountryLanguage.h"
#include "Toolcrate/foundation/Regex.h"
#include "Toolcrate/foundation/ResourceState.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Version;
namespace CountryLanguage = Toolcrate::CountryLanguage;

// Checks four separate foundation pieces: version parsing, the typical country of a language,
// regular expression matches and the state of a loaded resource. The tests share no data and can
// run in any order. Only the country lookup is driven by a table, whose rows pair a language code
// with the expected country or with an empty optional for no match.
class TestVersionsAndTables : public QObject
{
    Q_OBJECT

private slots:
    void parsesVersions();
    void findsTypicalCountries_data();
    void findsTypicalCountries();
    void collectsCapturedGroups();
    void movesOnlyFromNotStartedToLoading();
};

void TestVersionsAndTables::parsesVersions()
{
    // The parsing rules are the app version's, tested with it; a pre-release suffix voids its piece.
    QCOMPARE(Version(u"1.2.3-beta"_s), Version(1, 2, 0));
    QCOMPARE(Version(u"1.2.3"_s), Version(1, 2, 3));
}

void TestVersionsAndTables::findsTypicalCountries_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<std::optional<QString>>("country");
    QTest::newRow("en") << u"en"_s << std::optional<QString>(u"US"_s);
    // Only the language part decides: en-GB is looked up as en and gives US, the same answer as
    // the row above.
    QTest::newRow("the argument's own region is not used") << u"en-GB"_s << std::optional<QString>(u"US"_s);
    // The hyphen is the separator the lookup knows, so en_GB is not cut down to en and finds
    // nothing.
    QTest::newRow("an underscore matches no row") << u"en_GB"_s << std::optional<QString>();
    // Where a language has several rows, the first one in the table wins, so reordering the
    // locales can change this result.
    QTest::newRow("first Serbian row") << u"sr"_s << std::optional<QString>(u"BA"_s);
    QTest::newRow("script rows give their region") << u"az"_s << std::optional<QString>(u"AZ"_s);
    // The codes ar and arn begin alike but belong to different rows. A plain prefix comparison
    // could mix them up; this row and the next pin both answers.
    QTest::newRow("prefix of a longer code does not match") << u"ar"_s << std::optional<QString>(u"AE"_s);
    QTest::newRow("three-letter code") << u"arn"_s << std::optional<QString>(u"CL"_s);
    QTest::newRow("unknown") << u"xx"_s << std::optional<QString>();
    QTest::newRow("empty") << u""_s << std::optional<QString>();
}

void TestVersionsAndTables::findsTypicalCountries()
{
    QFETCH(QString, language);
    QFETCH(std::optional<QString>, country);
    QCOMPARE(CountryLanguage::countryCode(language), country);
    // The size is checked again for each data row. Adding or removing a locale means changing this
    // number too.
    QCOMPARE(CountryLanguage::locales().size(), 210);
    // A region may also be made of digits, so code that reads the list cannot count on two
    // letters.
    QVERIFY(CountryLanguage::locales().contains(u"en-029"_s));
}

void TestVersionsAndTables::collectsCapturedGroups()
{
    // Each match adds its whole text and then its groups: "ab" gives ab, a, b. The later "a" gives
    // a, a, because the optional second group took no part and is left out instead of adding an
    // empty string. The list therefore has five entries, not six.
    QCOMPARE(Toolcrate::Regex::matches(u"(a)(b)?"_s, u"ab a"_s),
             (QStringList{u"ab"_s, u"a"_s, u"b"_s, u"a"_s, u"a"_s}));
    // A pattern that does not compile gives an empty list, the same result as a valid pattern
    // without a match, so a caller cannot tell the two apart.
    QCOMPARE(Toolcrate::Regex::matches(u"(unclosed"_s, u"unclosed"_s), QStringList());
    QCOMPARE(Toolcrate::Regex::matches(u"z"_s, u"abc"_s), QStringList());
}

void TestVersionsAndTables::movesOnlyFromNotStartedToLoading()
{
    using State = Toolcrate::ResourceState<int>;
    State state;
    QVERIFY(state.isNotStarted());
    state.markLoading();
    QVERIFY(state.isLoading());

    State done = State::success(4);
    // A finished state ignores the call: the value 4 stays and the state does not go back to
    // loading.
    done.markLoading();
    QCOMPARE(done.value(), std::optional<int>(4));
    QVERIFY(!done.isLoading());
    QCOMPARE(done.error(), std::nullopt);

    State failed = State::failure(u"offline"_s);
    // The same holds after a failure: the error text survives, so markLoading alone does not start
    // a retry.
    failed.markLoading();
    QCOMPARE(failed.error(), std::optional<QString>(u"offline"_s));
    QCOMPARE(failed.value(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestVersionsAndTables)
#include "TestVersionsAndTables.moc"
