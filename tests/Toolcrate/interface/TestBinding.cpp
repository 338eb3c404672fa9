// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Binding.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Binding;

namespace
{

// Tests bindings, pairs of a getter and a setter over a value stored elsewhere, and the adapters
// that give such a value another type. Each test keeps the value in a local variable, wraps it
// with Binding::of, adapts it and then checks both sides: what the binding reads and what a write
// leaves in the variable. The struct and the enum with its two converters serve as material for
// the member and enum adapters.
struct Window
{
    QString title;
    int width = 0;
};

enum class Mode
{
    list,
    grid,
};

// An unknown text gives an empty optional and not a default of its own; choosing the fallback is
// left to toEnum().
std::optional<Mode> modeFromRaw(const QString& raw)
{
    if (raw == u"list")
        return Mode::list;
    if (raw == u"grid")
        return Mode::grid;
    return std::nullopt;
}

// The inverse of modeFromRaw(): both have to use the same texts, or a written mode would read back
// as the default.
QString rawMode(Mode mode)
{
    return mode == Mode::list ? u"list"_s : u"grid"_s;
}

} // namespace

class TestBinding : public QObject
{
    Q_OBJECT

private slots:
    void editsOneMember();
    void ignoresAnAbsentWrite();
    void readsADefaultUntilWritten();
    void readsUnknownRawValuesAsTheDefaultCase();
    void parsesIntegerText_data();
    void parsesIntegerText();
    void storesColoursAsUpperCaseHex();
    void reportsEachWriteLater();
};

void TestBinding::editsOneMember()
{
    Window window{u"Clips"_s, 300};
    // The mapped binding keeps no copy of the width: a write goes through to `window` and must
    // leave its other members alone.
    const Binding<int> width = Binding<Window>::of(window).map(&Window::width);
    QCOMPARE(width.get(), 300);
    width.set(420);
    QCOMPARE(window.width, 420);
    QCOMPARE(window.title, u"Clips"_s);
}

void TestBinding::ignoresAnAbsentWrite()
{
    int value = 5;
    const Binding<std::optional<int>> optional = Binding<int>::of(value).toOptional();
    // The int underneath can't hold "absent", so this write is ignored and 5 stays.
    optional.set(std::nullopt);
    QCOMPARE(value, 5);
    QCOMPARE(optional.get(), std::optional<int>(5));
    optional.set(6);
    QCOMPARE(value, 6);
}

void TestBinding::readsADefaultUntilWritten()
{
    std::optional<QString> stored;
    const Binding<QString> name = Toolcrate::withDefault(Binding<std::optional<QString>>::of(stored), u"none"_s);
    QCOMPARE(name.get(), u"none"_s);
    // Reading the default must not store it.
    QVERIFY(!stored);
    // Writing a value equal to the default does store it, so a chosen "none" differs from no
    // choice.
    name.set(u"none"_s);
    QCOMPARE(stored, std::optional<QString>(u"none"_s));
}

void TestBinding::readsUnknownRawValuesAsTheDefaultCase()
{
    QString raw = u"tiles"_s;
    const Binding<Mode> mode = Binding<QString>::of(raw).toEnum<Mode>(Mode::list, modeFromRaw, rawMode);
    QCOMPARE(mode.get(), Mode::list);
    // Reading falls back to `list` but leaves the unknown text in place until a mode is written.
    QCOMPARE(raw, u"tiles"_s);
    mode.set(Mode::grid);
    QCOMPARE(raw, u"grid"_s);
    QCOMPARE(mode.get(), Mode::grid);
}

void TestBinding::parsesIntegerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("negative") << u"-7"_s << qint64(-7);
    QTest::newRow("plus sign") << u"+7"_s << qint64(7);
    QTest::newRow("empty") << u""_s << qint64(0);
    QTest::newRow("trailing letter") << u"12a"_s << qint64(0);
    QTest::newRow("leading space") << u" 12"_s << qint64(0);
    // Above the qint64 maximum of 9223372036854775807, so it counts as unreadable and is neither
    // clamped nor wrapped.
    QTest::newRow("too large") << u"12345678901234567890"_s << qint64(0);
    QTest::newRow("sign alone") << u"-"_s << qint64(0);
}

void TestBinding::parsesIntegerText()
{
    QFETCH(QString, text);
    QFETCH(qint64, stored);
    // Starts at 42 so that a stored 0 can be told from a write that was ignored: unreadable text
    // stores 0.
    qint64 value = 42;
    const Binding<QString> binding = Binding<qint64>::of(value).toString();
    QCOMPARE(binding.get(), u"42"_s);
    binding.set(text);
    QCOMPARE(value, stored);
}

void TestBinding::storesColoursAsUpperCaseHex()
{
    QString hex = u"#abc"_s;
    const Binding<QColor> color = Binding<QString>::of(hex).toColor();
    // In the short form each digit is doubled: "#abc" reads as aa, bb, cc.
    QCOMPARE(color.get(), QColor(0xaa, 0xbb, 0xcc));
    // Writing back the colour just read still changes the text, from "#abc" to "AABBCC": six
    // digits, upper case, no hash sign.
    color.set(color.get());
    QCOMPARE(hex, u"AABBCC"_s);
    // The alpha of 0x80 is left out of the stored text.
    color.set(QColor(0x12, 0x34, 0x56, 0x80));
    QCOMPARE(hex, u"123456"_s);
}

void TestBinding::reportsEachWriteLater()
{
    int value = 0;
    QList<int> seen;
    const Binding<int> binding = Binding<int>::of(value).didSet([&seen, &value](int reported) {
        QCOMPARE(value, 2); // both writes are stored before either report runs
        seen.append(reported);
    });
    binding.set(1);
    binding.set(2);
    QCOMPARE(value, 2);
    // No report has come yet, as the event loop hasn't turned since the writes.
    QVERIFY(seen.isEmpty());
    // Each write is reported with its own value and in order. The report of 1 arrives when the
    // variable already holds 2.
    QTRY_COMPARE(seen, (QList<int>{1, 2}));
}

QTEST_MAIN(TestBinding)
#include "TestBinding.moc"
