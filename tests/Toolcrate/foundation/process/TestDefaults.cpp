// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Defaults.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Defaults;

namespace
{

// Checks that typed values survive a write and a read through Defaults, and what comes back when
// the tool fails. The schema has one key for each stored type, and initTestCase compiles it and
// sets the environment once, before the test functions run. The functions share that one store, so
// a value written by one is still there for the next. Reads mostly go through a new object from
// probe, so a value has to come from the store and not from the object that wrote it.
const char* schema = "<schemalist>\n"
                     "  <schema id=\"org.example.Probe\" path=\"/org/example/probe/\">\n"
                     "    <key name=\"flag\" type=\"b\"><default>false</default></key>\n"
                     "    <key name=\"ratio\" type=\"d\"><default>0.25</default></key>\n"
                     "    <key name=\"count\" type=\"x\"><default>0</default></key>\n"
                     "    <key name=\"small\" type=\"i\"><default>0</default></key>\n"
                     "    <key name=\"label\" type=\"s\"><default>'none'</default></key>\n"
                     "  </schema>\n"
                     "</schemalist>\n";

} // namespace

/// Runs the real gsettings over a schema of the test's own, kept in a key file under a temporary folder.
class TestDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripsEachType();
    void passesDomainAndKeyAsOneArgumentEach();
    void readsTheEmptyValueWhenTheRunFails();
    void deletesInTheScopeItWrote();
    void readsToolOutput_data();
    void readsToolOutput();

private:
    Defaults probe(const QString& key) const;

    // Holds the schema, the stored settings and the recorder script, and removes them all when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

void TestDefaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The schema compiler picks up only files whose names end in .gschema.xml.
    QFile file(m_dir.filePath(u"org.example.Probe.gschema.xml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(schema);
    // Closing flushes the text, which the compiler has to find complete on disk.
    file.close();
    QCOMPARE(QProcess::execute(u"glib-compile-schemas"_s, {m_dir.path()}), 0);
    // The schema is found only through the host options, never through the environment.
    qunsetenv("GSETTINGS_SCHEMA_DIR");
    // The child processes inherit these variables. The keyfile backend writes below
    // XDG_CONFIG_HOME, so the settings of the user who runs the test stay untouched.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(u"config"_s).toUtf8());
}

Defaults TestDefaults::probe(const QString& key) const
{
    // The host options are one string that is split at blanks, so this yields two arguments, the
    // option and its folder.
    return Defaults{u"--schemadir "_s + m_dir.path(), u"org.example.Probe"_s, key};
}

void TestDefaults::roundTripsEachType()
{
    probe(u"flag"_s).writeBool(true);
    QVERIFY(probe(u"flag"_s).readBool());
    probe(u"ratio"_s).writeFloat(1.0f);
    QCOMPARE(probe(u"ratio"_s).readFloat(), 1.0f);
    probe(u"ratio"_s).writeFloat(0.1f);
    // QCOMPARE compares floats approximately, so the detour over a stored double and its text may
    // cost the last digits.
    QCOMPARE(probe(u"ratio"_s).readFloat(), 0.1f);
    // This key is a 64-bit integer, which gsettings prints with its type, as in "int64 -42". The
    // next key has 32 bits and prints as a bare number, so both forms get read.
    probe(u"count"_s).writeInt(-42);
    QCOMPARE(probe(u"count"_s).readInt(), -42);
    probe(u"small"_s).writeInt(7);
    QCOMPARE(probe(u"small"_s).readInt(), 7);
    // Each text would go wrong if written without quoting: blanks, a backslash with single quotes,
    // digits that would parse as a number, and no text at all.
    for (const QString& text : {u"two words"_s, u"it's \\ quoted 'twice'"_s, u"42"_s, u""_s}) {
        probe(u"label"_s).writeString(text);
        QCOMPARE(probe(u"label"_s).readString(), text);
    }
}

void TestDefaults::passesDomainAndKeyAsOneArgumentEach()
{
    QFile recorder(m_dir.filePath(u"recorder.sh"_s));
    QVERIFY(recorder.open(QIODevice::WriteOnly));
    // Prints each argument in its own brackets, so the output shows where one argument ends and
    // the next begins.
    recorder.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    // The script must be closed before it runs, because Linux refuses to execute a file that is
    // still open for writing.
    recorder.close();
    recorder.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // The two blanks after --host must not yield an empty argument. Domain and key hold shell
    // syntax that has to arrive as plain text, each in one piece.
    Defaults defaults{u"--host  a.example"_s, u"my domain; rm -rf /"_s, u"$(key) 'x'"_s, recorder.fileName()};
    QCOMPARE(defaults.readString(), u"[--host][a.example][get][my domain; rm -rf /][$(key) 'x']"_s);
}

void TestDefaults::readsTheEmptyValueWhenTheRunFails()
{
    const Defaults missingKey = probe(u"nothing"_s);
    QCOMPARE(missingKey.readBool(), false);
    QCOMPARE(missingKey.readInt(), 0);
    QCOMPARE(missingKey.readFloat(), 0.0f);
    QCOMPARE(missingKey.readString(), QString());
    missingKey.writeInt(3); // refused, and dropped
    Defaults noTool = probe(u"count"_s);
    noTool.tool = u"/nonexistent/gsettings"_s;
    // The round trip leaves -42 in this key, so 0 can only come from the failed start.
    QCOMPARE(noTool.readInt(), 0);
    // A fraction is no whole number.
    probe(u"ratio"_s).writeFloat(4.2f);
    // The stored 4.2 is not cut down to 4; it reads as the empty value.
    QCOMPARE(probe(u"ratio"_s).readInt(), 0);
}

void TestDefaults::deletesInTheScopeItWrote()
{
    probe(u"label"_s).writeString(u"changed"_s);
    probe(u"label"_s).deleteValue();
    // The value is the schema's default, not an empty string, so the delete reached the same store
    // as the write.
    QCOMPARE(probe(u"label"_s).readString(), u"none"_s);
}

void TestDefaults::readsToolOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    // Only valueText drops the type word. For unquoted there are no quotes to take off, so the
    // text stays as it is.
    QTest::newRow("typed number") << u"int64 42"_s << u"42"_s << u"int64 42"_s;
    QTest::newRow("plain number") << u"4.2"_s << u"4.2"_s << u"4.2"_s;
    // Here the roles change: valueText leaves a quoted string alone, while unquoted strips the
    // outer quotes and resolves the escaped one.
    QTest::newRow("single quotes") << u"'a \\' b'"_s << u"'a \\' b'"_s << u"a ' b"_s;
    QTest::newRow("double quotes") << u"\"it's\""_s << u"\"it's\""_s << u"it's"_s;
}

void TestDefaults::readsToolOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(Defaults::valueText(output), value);
    QCOMPARE(Defaults::unquoted(output), text);
}

QTEST_GUILESS_MAIN(TestDefaults)
#include "TestDefaults.moc"
