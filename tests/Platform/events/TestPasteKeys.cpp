// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/events/PasteKeys.h"

#include <QTest>

using Platform::PasteKey;

// Checks which paste keystroke is chosen for a window from the two parts of its window class, the
// instance name and the class name. Each row names both parts and the key expected from
// forWindowClass(), a lookup that needs neither a window nor a display.
class TestPasteKeys : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheReceiver_data();
    void fitsTheReceiver();
};

void TestPasteKeys::fitsTheReceiver_data()
{
    QTest::addColumn<QByteArray>("instanceName");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<PasteKey>("key");
    QTest::newRow("an editor") << QByteArray("gedit") << QByteArray("Gedit") << PasteKey::controlV;
    // Two empty names still get an answer, the same Ctrl+V as an ordinary editor, so a caller
    // needs no special case for a window without a class.
    QTest::newRow("no class at all") << QByteArray() << QByteArray() << PasteKey::controlV;
    QTest::newRow("xterm") << QByteArray("xterm") << QByteArray("XTerm") << PasteKey::shiftInsert;
    QTest::newRow("urxvt") << QByteArray("urxvt") << QByteArray("URxvt") << PasteKey::shiftInsert;
    QTest::newRow("st") << QByteArray("st") << QByteArray("st-256color") << PasteKey::shiftInsert;
    QTest::newRow("GNOME Terminal") << QByteArray("gnome-terminal-server") << QByteArray("Gnome-terminal")
                                    << PasteKey::controlShiftV;
    QTest::newRow("Konsole") << QByteArray("konsole") << QByteArray("konsole") << PasteKey::controlShiftV;
    QTest::newRow("kitty") << QByteArray("kitty") << QByteArray("kitty") << PasteKey::controlShiftV;
    QTest::newRow("WezTerm") << QByteArray("org.wezfurlong.wezterm") << QByteArray("org.wezfurlong.wezterm")
                             << PasteKey::controlShiftV;
    // The class name says nothing about a terminal, so the instance name alone has to lead to
    // Ctrl+Shift+V.
    QTest::newRow("a terminal started under another name")
        << QByteArray("alacritty") << QByteArray("Scratchpad") << PasteKey::controlShiftV;
}

void TestPasteKeys::fitsTheReceiver()
{
    QFETCH(QByteArray, instanceName);
    QFETCH(QByteArray, className);
    QFETCH(PasteKey, key);
    QCOMPARE(Platform::PasteKeys::forWindowClass(instanceName, className), key);
}

QTEST_GUILESS_MAIN(TestPasteKeys)
#include "TestPasteKeys.moc"
