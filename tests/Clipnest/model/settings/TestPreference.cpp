// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Preference.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using Clipnest::Preference;
using Json = nlohmann::json;

Q_DECLARE_METATYPE(Json)

namespace
{

Json defaultsJson()
{
    return Json::parse(Preference::defaults().toJson().toStdString());
}

QByteArray bytes(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

Preference::TrackFile file(const char* url)
{
    return Preference::TrackFile{QUrl(QString::fromUtf8(url))};
}

} // namespace

class TestPreference : public QObject
{
    Q_OBJECT

private slots:
    void builtInRecordWritesExactlyTheRequiredKeys();
    void everyFieldRoundTrips();
    void olderFileWithoutOptionalKeysTakesEffectiveDefaults();
    void decodingIsAllOrNothing_data();
    void decodingIsAllOrNothing();
    void tolerableValuesDecode_data();
    void tolerableValuesDecode();
    void settingAnEffectiveDefaultMakesTheFieldPresent();
    void ignoreWords_data();
    void ignoreWords();
    void casesRawValuesAndTitles();
};

void TestPreference::builtInRecordWritesExactlyTheRequiredKeys()
{
    const Json json = defaultsJson();
    QCOMPARE(json.size(), std::size_t(23));
    for (const auto& [key, value] : json.items())
        QVERIFY2(!key.starts_with('_'), key.c_str());
    QVERIFY(json["position"] == "right");
    QVERIFY(json["fetchLimit"] == 100);
    QVERIFY(json["keepPeriod"] == "forever");
    QVERIFY(json["cmdNumberAction"] == "copy");
    QVERIFY(json["ignoreApps"] == Json::array());
    QVERIFY(json["ignoreString"] == "");
    QCOMPARE(Preference::fromJson(Preference::defaults().toJson()), Preference::defaults());
}

void TestPreference::everyFieldRoundTrips()
{
    Preference p;
    p.position = Preference::Position::top;
    p.enablesTracking = false;
    p.showsInTray = false;
    p.anchorsMainWindow = true;
    p.animatesTrayIconWhenCopy = false;
    p.playsSoundWhenCopy = false;
    p.setSound(Preference::Sound::shutter);
    p.pinSideWindow = true;
    p.setConfirmBeforeQuit(true);
    p.keepPeriod = Preference::KeepPeriod::threeMonth;
    p.fetchLimit = Preference::FetchLimit::l1000;
    p.fetchLimitSideWindow = Preference::FetchLimit::l10;
    p.hidesSideWindowAfterCopy = false;
    p.hidesSideWindowAfterPaste = false;
    p.redacts = true;
    p.usesCaseSensitiveWhenSearch = true;
    p.cmdNumberAction = Preference::CopyPasteAction::pasteRaw;
    p._compactVerticalSidebar = false;
    p.setQuickMode(true);
    p.setQuickModeTo(Preference::CopyPasteAction::paste);
    p.setDoubleTap(false);
    p.setDoubleTapTo(Preference::CopyPasteAction::copyRaw);
    p.setPlainText(true);
    p.setFocusLatestItemWhenOpen(false);
    p.setFocusRecentCopy(true);
    p.setSkipTrashBin(false);
    p.allowApps = {file("file:///usr/share/applications/org.gnome.gedit.desktop")};
    p.ignoreApps = {file("file:///usr/share/applications/org.keepassxc.KeePassXC.desktop"),
                    file("file:///opt/My%20Tools/tool.desktop")};
    p.ignoreString = u"secret, ünïcode \"quoted\""_s;
    p.ignoreFolders = {file("file:///home/me/Private")};
    p.ignoreTransient = false;
    p.ignoreConfidential = false;
    p.ignoreGeneratedContent = false;
    p.enablesSync = true;
    p._language = Preference::Language::portugueseBrazil;
    p.setAppearance(Preference::Appearance::dark);
    p.setHotEdge(true);
    p.setShowMenuButton(false);
    p.setGlobalActionContext(Preference::GlobalActionContext::queue);
    p.setGlobalActionTo(Preference::CopyPasteAction::copy);
    p.setQueuePasteMode(Preference::QueuePasteMode::all);
    p.setQueueInsertMode(Preference::QueueInsertMode::last);
    p.setPreviewsLink(false);

    const QByteArray encoded = p.toJson();
    QCOMPARE(Json::parse(encoded.toStdString()).size(), std::size_t(43));
    const auto decoded = Preference::fromJson(encoded);
    QVERIFY2(decoded, decoded ? "" : qPrintable(decoded.error()));
    QVERIFY(*decoded == p);
    QVERIFY(*decoded != Preference::defaults());
    QVERIFY(Json::parse(encoded.toStdString())["ignoreApps"][1]["url"] == "file:///opt/My%20Tools/tool.desktop");
    QVERIFY(Json::parse(encoded.toStdString())["_language"] == "pt-BR");
}

void TestPreference::olderFileWithoutOptionalKeysTakesEffectiveDefaults()
{
    Json json = defaultsJson();
    json["enablesTracking"] = false;
    const auto decoded = Preference::fromJson(bytes(json));
    QVERIFY(decoded);
    QCOMPARE(decoded->enablesTracking, false);
    const Preference& p = *decoded;
    QCOMPARE(p.sound(), Preference::Sound::tick);
    QCOMPARE(p.confirmBeforeQuit(), false);
    QCOMPARE(p.quickMode(), false);
    QCOMPARE(p.quickModeTo(), Preference::CopyPasteAction::copy);
    QCOMPARE(p.doubleTap(), true);
    QCOMPARE(p.doubleTapTo(), Preference::CopyPasteAction::copy);
    QCOMPARE(p.plainText(), false);
    QCOMPARE(p.focusLatestItemWhenOpen(), true);
    QCOMPARE(p.focusRecentCopy(), false);
    QCOMPARE(p.skipTrashBin(), true);
    QCOMPARE(p.appearance(), Preference::Appearance::system);
    QCOMPARE(p.hotEdge(), false);
    QCOMPARE(p.showMenuButton(), true);
    QCOMPARE(p.globalActionContext(), Preference::GlobalActionContext::sideWindow);
    QCOMPARE(p.globalActionTo(), Preference::CopyPasteAction::paste);
    QCOMPARE(p.queuePasteMode(), Preference::QueuePasteMode::sequential);
    QCOMPARE(p.queueInsertMode(), Preference::QueueInsertMode::first);
    QCOMPARE(p.previewsLink(), true);
    QCOMPARE(p._compactVerticalSidebar, std::nullopt);
    QCOMPARE(p._language, std::nullopt);
}

void TestPreference::decodingIsAllOrNothing_data()
{
    QTest::addColumn<Json>("json");
    const Json base = defaultsJson();
    auto with = [&](const char* key, Json value) {
        Json json = base;
        json["_sound"] = "bell"; // a good optional field is lost with the rest
        json[key] = std::move(value);
        return json;
    };
    auto without = [&](const char* key) {
        Json json = base;
        json.erase(key);
        return json;
    };
    QTest::newRow("missing enablesSync") << without("enablesSync");
    QTest::newRow("missing ignoreString") << without("ignoreString");
    QTest::newRow("required key null") << with("position", nullptr);
    QTest::newRow("Boolean as number") << with("enablesTracking", 1);
    QTest::newRow("Boolean as text") << with("showsInMenuBar", "true");
    QTest::newRow("fetchLimit 500 is no case") << with("fetchLimit", 500);
    QTest::newRow("fetchLimit as text") << with("fetchLimit", "100");
    QTest::newRow("fetchLimit fraction") << with("fetchLimitCompact", 100.5);
    QTest::newRow("raw values match case") << with("position", "Left");
    QTest::newRow("unknown keep period") << with("keepPeriod", "decade");
    QTest::newRow("misspelt sound") << with("_sound", "tik");
    QTest::newRow("optional Boolean as text") << with("_hotEdge", "yes");
    QTest::newRow("unknown optional language") << with("_language", "xx");
    QTest::newRow("list not a list") << with("ignoreApps", Json::object());
    QTest::newRow("track file without url") << with("ignoreApps", Json::array({Json::object()}));
    QTest::newRow("track file url not text") << with("ignoreFolders", Json::array({Json{{"url", 3}}}));
    QTest::newRow("track file url invalid") << with("allowApps", Json::array({Json{{"url", "not a url"}}}));
    QTest::newRow("track file url empty") << with("allowApps", Json::array({Json{{"url", ""}}}));
    QTest::newRow("not an object") << Json::array({base});
}

void TestPreference::decodingIsAllOrNothing()
{
    QFETCH(Json, json);
    const auto decoded = Preference::fromJson(bytes(json));
    QVERIFY(!decoded);
    QVERIFY(!decoded.error().isEmpty());
    QVERIFY(!Preference::fromJson("{\"position\": \"right\""));
    QVERIFY(!Preference::fromJson("\xff\xfe"));
}

void TestPreference::tolerableValuesDecode_data()
{
    QTest::addColumn<Json>("json");
    QTest::addColumn<Preference>("expected");
    const Json base = defaultsJson();
    Json nullSound = base;
    nullSound["_sound"] = nullptr;
    QTest::newRow("null optional is absent") << nullSound << Preference::defaults();
    Json extra = base;
    extra["someFutureKey"] = Json{{"nested", Json::array({1, nullptr})}};
    extra["_anotherOne"] = "anything";
    QTest::newRow("keys naming no field are ignored") << extra << Preference::defaults();
    Json whole = base;
    whole["fetchLimit"] = 200.0;
    Preference limit;
    limit.fetchLimit = Preference::FetchLimit::l200;
    QTest::newRow("whole number written with a point") << whole << limit;
    Json shutter = base;
    shutter["_sound"] = "shutter";
    shutter["ignoreApps"] = Json::array({Json{{"url", "file:///usr/bin/keepassxc"}}});
    Preference sound;
    sound.setSound(Preference::Sound::shutter);
    sound.ignoreApps = {file("file:///usr/bin/keepassxc")};
    QTest::newRow("present optional and list") << shutter << sound;
}

void TestPreference::tolerableValuesDecode()
{
    QFETCH(Json, json);
    QFETCH(Preference, expected);
    const auto decoded = Preference::fromJson(bytes(json));
    QVERIFY2(decoded, decoded ? "" : qPrintable(decoded.error()));
    QVERIFY(*decoded == expected);
}

void TestPreference::settingAnEffectiveDefaultMakesTheFieldPresent()
{
    Preference p;
    QCOMPARE(p.sound(), Preference::Sound::tick);
    p.setSound(Preference::Sound::tick);
    QVERIFY(p != Preference::defaults());
    const Json json = Json::parse(p.toJson().toStdString());
    QCOMPARE(json.size(), std::size_t(24));
    QVERIFY(json["_sound"] == "tick");
}

void TestPreference::ignoreWords_data()
{
    QTest::addColumn<QString>("ignoreString");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("blanks and empty pieces dropped") << u" a, ,b ,,"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("empty gives none") << QString() << QStringList{};
    QTest::newRow("inner space kept") << u"foo bar"_s << QStringList{u"foo bar"_s};
    QTest::newRow("line breaks trimmed, case and repeats kept")
        << u"\nPass\t,pass, Pass"_s << QStringList{u"Pass"_s, u"pass"_s, u"Pass"_s};
}

void TestPreference::ignoreWords()
{
    QFETCH(QString, ignoreString);
    QFETCH(QStringList, words);
    Preference p;
    p.ignoreString = ignoreString;
    QCOMPARE(p.ignoreWords(), words);
}

void TestPreference::casesRawValuesAndTitles()
{
    using Clipnest::allCases;
    using Clipnest::fromRawValue;
    using Clipnest::rawValue;
    QCOMPARE(allCases<Preference::Language>().size(), std::size_t(23));
    QCOMPARE(allCases<Preference::Language>()[13], Preference::Language::portugueseBrazil);
    QCOMPARE(rawValue(Preference::Language::kurdishIQ), u"ckb-IQ"_s);
    QCOMPARE(fromRawValue<Preference::Language>(u"zh-Hant"), Preference::Language::traditionalChinese);
    QCOMPARE(allCases<Preference::FetchLimit>().size(), std::size_t(6));
    QCOMPARE(Preference::fetchLimitFromRawValue(500), std::nullopt);
    QCOMPARE(Preference::fetchLimitFromRawValue(1000), Preference::FetchLimit::l1000);
    QCOMPARE(allCases<Preference::KeepPeriod>().back(), Preference::KeepPeriod::forever);
    // Without a catalogue loaded a title shows its key.
    QCOMPARE(Clipnest::title(Preference::Sound::shutter), u"sound.shuttle"_s);
    QCOMPARE(Clipnest::title(Preference::KeepPeriod::threeMonth), u"period.threeMonths"_s);
    QCOMPARE(Clipnest::title(Preference::CopyPasteAction::pasteRaw), u"pastePlainText"_s);
    QCOMPARE(Clipnest::title(Preference::QueuePasteMode::all), u"All"_s);

    QCOMPARE(file("file:///a"), file("file:///a"));
    QCOMPARE(qHash(file("file:///a")), qHash(file("file:///a")));
}

QTEST_GUILESS_MAIN(TestPreference)
#include "TestPreference.moc"
