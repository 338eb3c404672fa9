// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/SoundPlayer.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/sound/SoundEffect.h"
#include "support/TestDataFolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::Preference;
using Clipnest::SoundPlayer;

// Checks that SoundPlayer reads the preference on each play, loads the matching file and reports
// through didPlay. The tests hand it a callable that returns a local Preference by value, so
// changing that object between two plays changes the next one. The file comes from the bundled
// resources, or from a folder passed as the second argument. didPlay is awaited in an event loop,
// and it arrives even when the chosen file is missing.
class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheSoundFile_data();
    void choosesTheSoundFile();
    void switchedOffPlaysNothing();
    void missingFileIsRememberedWithoutAPlayer();
    void playsOnTheMainThreadWhenAskedFromAnother();
    void bundlesTheFourSounds();

private:
    // The spy exists before play(), so it records the signal. wait() counts only emissions that
    // come while it runs, so didPlay has to come from the event loop, not from inside play(). A
    // failed QVERIFY leaves just this helper: the test is marked failed, but the caller goes on.
    static void playAndWait(SoundPlayer& player)
    {
        QSignalSpy played(&player, &SoundPlayer::didPlay);
        player.play();
        QVERIFY(played.wait(2000));
    }
};

void TestSoundPlayer::choosesTheSoundFile_data()
{
    QTest::addColumn<std::optional<Preference::Sound>>("chosen");
    QTest::addColumn<QString>("file");
    QTest::newRow("no choice plays tick") << std::optional<Preference::Sound>() << u"tick.wav"_s;
    QTest::newRow("bell") << std::optional(Preference::Sound::bell) << u"bell.wav"_s;
    QTest::newRow("coin") << std::optional(Preference::Sound::coin) << u"coin.wav"_s;
    QTest::newRow("shutter") << std::optional(Preference::Sound::shutter) << u"shutter.wav"_s;
}

void TestSoundPlayer::choosesTheSoundFile()
{
    QFETCH(std::optional<Preference::Sound>, chosen);
    QFETCH(QString, file);
    Preference preference;
    // Set directly because the optional can be empty, which is what the first row needs; value_or
    // then expects tick.
    preference._sound = chosen;
    SoundPlayer player([&] { return preference; });
    playAndWait(player);
    QVERIFY(player.player());
    QCOMPARE(player.player()->source(), QUrl(u"qrc:/sounds/"_s + file));
    QCOMPARE(player.sound(), chosen.value_or(Preference::Sound::tick));

    // A new choice is taken at the next copy.
    preference.setSound(chosen == Preference::Sound::coin ? Preference::Sound::bell : Preference::Sound::coin);
    playAndWait(player);
    QCOMPARE(player.sound(), preference.sound());
    QCOMPARE(player.player()->source(), QUrl(u"qrc:/sounds/"_s + rawValue(preference.sound()) + u".wav"_s));
}

void TestSoundPlayer::switchedOffPlaysNothing()
{
    Preference preference;
    preference.playsSoundWhenCopy = false;
    SoundPlayer player([&] { return preference; });
    QSignalSpy played(&player, &SoundPlayer::didPlay);
    player.play();
    // There is no signal to wait for, so the event loop runs for 100 ms to let a wrongly queued
    // didPlay arrive.
    QTest::qWait(100);
    QCOMPARE(played.count(), 0);
    QVERIFY(!player.sound());
}

void TestSoundPlayer::missingFileIsRememberedWithoutAPlayer()
{
    TestDataFolder folder;
    QFile tick(folder.root() + u"/tick.wav"_s);
    // Only tick.wav is put in the folder, so the bell chosen below has no file there.
    QVERIFY(QFile::copy(u":/sounds/tick.wav"_s, tick.fileName()));
    Preference preference;
    preference.setSound(Preference::Sound::bell);
    SoundPlayer player([&] { return preference; }, folder.root());
    playAndWait(player);
    QCOMPARE(player.sound(), Preference::Sound::bell);
    QVERIFY(!player.player());

    preference.setSound(Preference::Sound::tick);
    playAndWait(player);
    QVERIFY(player.player());
    QCOMPARE(player.player()->source(), QUrl::fromLocalFile(tick.fileName()));
}

void TestSoundPlayer::playsOnTheMainThreadWhenAskedFromAnother()
{
    Preference preference;
    SoundPlayer player([&] { return preference; });
    QSignalSpy played(&player, &SoundPlayer::didPlay);
    // Declared after the player, so the queue is destroyed before the player its job refers to.
    Platform::DispatchQueue poll(u"ClipboardManager.Queue"_s);
    poll.async([&] { player.play(); });
    QVERIFY(played.wait(2000));
    QCOMPARE(player.player()->thread(), QThread::currentThread());
}

void TestSoundPlayer::bundlesTheFourSounds()
{
    for (const QString& name : {u"bell"_s, u"coin"_s, u"tick"_s, u"shutter"_s}) {
        QFile file(u":/sounds/"_s + name + u".wav"_s);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        // A WAV file starts with the bytes RIFF, so an empty or wrongly bundled file fails here.
        QCOMPARE(file.read(4), QByteArrayLiteral("RIFF"));
    }
}

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "TestSoundPlayer.moc"
