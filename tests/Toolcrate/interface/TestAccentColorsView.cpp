// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/AccentColorsView.h"

#include <QColorDialog>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::AccentColorsView;
using Toolcrate::Binding;

// Drives a colour chooser through a binding to an optional hex text and checks what it marks and
// what it stores. A clicked swatch stores its own text unchanged, while a colour from the dialog
// is stored in upper case. As swatches are matched by exact text, the same colour can be stored
// without any swatch being marked.
class TestAccentColorsView : public QObject
{
    Q_OBJECT

private slots:
    void marksTheStoredSwatch_data();
    void marksTheStoredSwatch();
    void storesATappedSwatchAsItIs();
    void storesAPickedColourInUpperCase();
};

namespace
{

// Counts the marked cells instead of looking for one, so that two marked at once would fail a
// test.
int selectedCount(const AccentColorsView& view)
{
    int count = 0;
    for (const AccentColorsView::ColorCell* cell : view.cells())
        count += cell->isSelected() ? 1 : 0;
    return count;
}

} // namespace

void TestAccentColorsView::marksTheStoredSwatch_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("no choice yet") << std::optional<QString>() << 0;
    QTest::newRow("a palette entry") << std::optional<QString>(u"e84393"_s) << 1;
    // The match is case-sensitive: "E84393" is the same colour as the entry "e84393" but marks
    // nothing.
    QTest::newRow("the same colour in upper case") << std::optional<QString>(u"E84393"_s) << 0;
    QTest::newRow("no palette entry") << std::optional<QString>(u"123456"_s) << 0;
}

void TestAccentColorsView::marksTheStoredSwatch()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(int, selected);
    // The rows rely on this palette entry. If it were taken out of the palette, the test would
    // stop here instead of failing with a puzzling count.
    QVERIFY(Toolcrate::Color::pickAccents().contains(u"e84393"_s));
    int writes = 0;
    std::optional<QString> hex = stored;
    // Written out by hand rather than with Binding::of, so that the setter can count the writes.
    const Binding<std::optional<QString>> binding([&hex] { return hex; },
                                                  [&hex, &writes](std::optional<QString> value) {
                                                      ++writes;
                                                      hex = std::move(value);
                                                  });
    AccentColorsView view(binding);
    view.show();
    QCOMPARE(view.cells().size(), Toolcrate::Color::pickAccents().size());
    QCOMPARE(selectedCount(view), selected);
    QCOMPARE(writes, 0); // opening writes nothing
}

void TestAccentColorsView::storesATappedSwatchAsItIs()
{
    std::optional<QString> hex;
    AccentColorsView view(Binding<std::optional<QString>>::of(hex));
    view.show();
    AccentColorsView::ColorCell* cell = view.cells().at(3);
    QTest::mouseClick(cell, Qt::LeftButton);
    QCOMPARE(hex, std::optional<QString>(cell->hex()));
    QVERIFY(cell->isSelected());
    // A second click on the marked swatch keeps the choice; it doesn't toggle it back to none.
    QTest::mouseClick(cell, Qt::LeftButton);
    QCOMPARE(hex, std::optional<QString>(cell->hex()));
    QCOMPARE(selectedCount(view), 1);
}

void TestAccentColorsView::storesAPickedColourInUpperCase()
{
    std::optional<QString> hex;
    AccentColorsView view(Binding<std::optional<QString>>::of(hex));
    view.show();
    QTest::mouseClick(view.pickerButton(), Qt::LeftButton);
    // The dialog is looked up among the view's children while it is open, so the click has to
    // return without waiting for the dialog to close.
    auto* dialog = view.findChild<QColorDialog*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
    dialog->setCurrentColor(QColor(0xe8, 0x43, 0x93));
    dialog->accept();
    QCOMPARE(hex, std::optional<QString>(u"E84393"_s));
    // No swatch is marked although the palette holds this very colour, because the dialog's text
    // is in upper case.
    QCOMPARE(selectedCount(view), 0);

    // The alpha of 0x40 is dropped: red 0x10, green 0x20 and blue 0x30 give "102030".
    view.pickColor(QColor(0x10, 0x20, 0x30, 0x40));
    QCOMPARE(hex, std::optional<QString>(u"102030"_s));
}

QTEST_MAIN(TestAccentColorsView)
#include "TestAccentColorsView.moc"
