// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SelectButtonStyle.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Toolcrate/interface/Color.h"
#include "support/Palettes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Clipnest::SelectButtonStyle;
namespace SettingsForm = Clipnest::SettingsForm;

// Builds the widgets that settings panes are made of and checks their geometry, palettes, rendered
// pixels and reaction to updates. Each slot makes its own widgets and the class holds no members,
// so a slot gets nothing from the one before it. The exception is the dark section check, which
// swaps the application-wide style and palette, remembers both first and puts them back in its
// last two lines. Two small builders in the unnamed namespace fill the text view's inputs, so each
// update names just the fields it varies.
class TestFormHelpers : public QObject
{
    Q_OBJECT

private slots:
    void tallFormScrollsInsideItsPane();
    void sectionRowsAndCaptions();
    void checkBoxShowsOnADarkSection_data();
    void checkBoxShowsOnADarkSection();
    void textViewSetsRichTextOnlyWhenItChanges();
    void textViewNeverTakesTheFocus();
    void selectFill_data();
    void selectFill();
    void selectStyleSizesAndFollowsSelection();
    void sectionHeaderKeepsItsCase();
    void labeledContentKeepsItsLabel();
};

void TestFormHelpers::tallFormScrollsInsideItsPane()
{
    QWidget pane;
    pane.resize(600, 400);
    // Made without a parent: groupedForm() hands it to the scroll area as its widget, and a
    // QScrollArea owns its widget, so it goes when the pane goes.
    auto* form = new SettingsForm::Form;
    for (int i = 0; i < 20; ++i)
        form->addSection(u"Section %1"_s.arg(i))->addRow(u"Row"_s, new QPushButton(u"Go"_s));
    QScrollArea* scroll = SettingsForm::groupedForm(form, &pane);
    pane.show();
    // Sizes and scroll ranges are settled by layout when the window is shown; read earlier, the
    // comparisons below could see stale values.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QCOMPARE(scroll->widget(), form);
    // The pane gets no layout here, so equal sizes show that groupedForm() itself fills the pane.
    QCOMPARE(scroll->size(), pane.size());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // Never wider than its pane.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(form->sections().size(), 20);
}

void TestFormHelpers::sectionRowsAndCaptions()
{
    SettingsForm::Section section(u"Header"_s);
    QCOMPARE(section.header()->text(), u"Header"_s);
    QWidget* plain = section.addRow(u"Title"_s, new QPushButton(u"Go"_s));
    // A row may come without a control: null is accepted, and the title and caption still make a
    // row that rows() lists.
    QWidget* captioned = section.addRow(u"Other"_s, nullptr, u"Why it matters"_s);
    // The hairline between them is no row.
    QCOMPARE(section.rows(), (QList<QWidget*>{plain, captioned}));
    QVERIFY(!plain->findChild<QLabel*>(u"caption"_s));
    auto* caption = captioned->findChild<QLabel*>(u"caption"_s);
    QVERIFY(caption);
    QCOMPARE(caption->text(), u"Why it matters"_s);
    QVERIFY(caption->font().pointSizeF() < captioned->findChild<QLabel*>(u"title"_s)->font().pointSizeF());
    QVERIFY(caption->palette().color(QPalette::WindowText).alphaF() < 1);
    // Without a title there is no header label at all, so header() is null and has to be checked
    // before use.
    QVERIFY(!SettingsForm::Section().header());
}

void TestFormHelpers::checkBoxShowsOnADarkSection_data()
{
    QTest::addColumn<QPalette>("dark");
    QTest::addRow("dark") << Palettes::dark();
    // Lighter still, so the rows' shade must stop short of turning them light.
    QPalette dim = Palettes::dark();
    dim.setColor(QPalette::Window, QColor(0x5A, 0x5A, 0x5E));
    QTest::addRow("dim") << dim;
}

void TestFormHelpers::checkBoxShowsOnADarkSection()
{
    QFETCH(QPalette, dark);
    // The style is kept by name and not by pointer, because QApplication deletes the old style
    // object when another is set.
    const QString style = QApplication::style()->name();
    const QPalette before = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QApplication::setPalette(dark);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* section = new SettingsForm::Section(u"Header"_s);
    auto* box = new QCheckBox;
    section->addRow(u"Title"_s, box);
    layout->addWidget(section);
    window.resize(320, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // How far the unchecked box's drawing stands off the group's fill at most, over the channels.
    const auto contrast = [&] {
        // Gives the style the box's real rectangle, state and palette, so the indicator rectangle
        // comes back in the box's own coordinates, the same ones grab() draws in.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage drawn = box->grab().toImage();
        const QColor fill = section->palette().color(QPalette::Base);
        int most = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x) {
                // The grabbed image is in device pixels while the rectangle is in logical ones: at
                // a ratio of 2, x = 5 reads column 10.
                const QColor pixel = drawn.pixelColor(x * drawn.devicePixelRatio(), y * drawn.devicePixelRatio());
                most = std::max(most, std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green()) +
                                          std::abs(pixel.blue() - fill.blue()));
            }
        return most;
    };
    // The three channel differences are summed, so the scale runs to 765. A fill of 40, 40, 40
    // against an outline of 70, 70, 70 gives 90 and passes; 55, 55, 55 gives 45 and fails.
    QVERIFY2(contrast() > 60, qPrintable(QString::number(contrast())));
    QVERIFY(Toolcrate::Color::isDark(box->palette()));

    // Switched to the light look while shown: the shade goes, and the box still shows.
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Lets posted events run, so that the section has reacted to the new palette before its
    // colours are read.
    QCoreApplication::processEvents();
    QCOMPARE(box->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    QVERIFY2(contrast() > 60, qPrintable(QString::number(contrast())));

    QApplication::setStyle(style);
    QApplication::setPalette(before);
}

namespace
{
// Sets the rich text alone and leaves the other inputs at their defaults.
SettingsForm::FormTextView::Inputs rich(const QString& html)
{
    SettingsForm::FormTextView::Inputs inputs;
    inputs.attributedString = html;
    return inputs;
}

// An empty lineLimit means that the update says nothing about a limit, not that it asks for none.
SettingsForm::FormTextView::Inputs plain(const QString& text, std::optional<int> lineLimit = {},
                                         bool isEditable = false)
{
    SettingsForm::FormTextView::Inputs inputs;
    inputs.string = text;
    inputs.lineLimit = lineLimit;
    inputs.isEditable = isEditable;
    return inputs;
}
} // namespace

void TestFormHelpers::textViewSetsRichTextOnlyWhenItChanges()
{
    SettingsForm::FormTextView view(rich(u"<b>bold</b>"_s));
    QVERIFY(view.isReadOnly());
    // Watches edits to the document and not the resulting text, so setting identical HTML again
    // would still be noticed.
    QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
    view.update(rich(u"<b>bold</b>"_s));
    QCOMPARE(changes.size(), 0);
    view.update(rich(u"<i>other</i>"_s));
    QVERIFY(changes.size() > 0);

    changes.clear();
    view.update(plain(u"plain"_s));
    const qsizetype once = changes.size();
    QVERIFY(once > 0);
    view.update(plain(u"plain"_s));
    // Plain text is not compared first: the same string is written again, so the count grows
    // although the text stays equal.
    QVERIFY(changes.size() > once);
    QCOMPARE(view.toPlainText(), u"plain"_s);

    // A limit stays when the next update has none.
    view.update(plain(u"a"_s, 3));
    QCOMPARE(view.maximumLines(), 3);
    const int height = view.maximumHeight();
    view.update(plain(u"a"_s));
    QCOMPARE(view.maximumLines(), 3);
    QCOMPARE(view.maximumHeight(), height);
    view.update(plain(u"a"_s, {}, true));
    QVERIFY(!view.isReadOnly());
}

void TestFormHelpers::textViewNeverTakesTheFocus()
{
    QWidget window;
    auto* field = new QPushButton(u"Field"_s, &window);
    auto* view = new SettingsForm::FormTextView(plain(u"text"_s), &window);
    view->move(0, 40);
    window.show();
    // Waits for an active window, not just an exposed one, since a widget has the keyboard focus
    // only inside the active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // A text edit receives its clicks on the viewport, so that is where a click would take the
    // focus.
    QTest::mouseClick(view->viewport(), Qt::LeftButton);
    QVERIFY(field->hasFocus());
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
}

void TestFormHelpers::selectFill_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("alphaPercent");
    QTest::newRow("idle") << false << false << 0;
    QTest::newRow("pressed") << false << true << 10;
    QTest::newRow("selected") << true << false << 30;
    QTest::newRow("selection wins over pressing") << true << true << 30;
}

void TestFormHelpers::selectFill()
{
    QFETCH(bool, selected);
    QFETCH(bool, pressed);
    QFETCH(int, alphaPercent);
    const QColor fill = SelectButtonStyle::fill(selected, pressed, Qt::blue);
    // QColor keeps alpha as an integer, so 0.3 may come back slightly off; rounding to whole
    // percent makes it 30 again.
    QCOMPARE(qRound(fill.alphaF() * 100), alphaPercent);
    // With zero alpha nothing is painted, so the colour underneath is left open. rgb() ignores
    // alpha, which lets the tint be compared with opaque blue.
    if (alphaPercent)
        QCOMPARE(fill.rgb(), QColor(Qt::blue).rgb());
}

void TestFormHelpers::selectStyleSizesAndFollowsSelection()
{
    QToolButton button;
    button.setText(u"Chip"_s);
    SelectButtonStyle* style = SelectButtonStyle::apply(&button, true);
    QVERIFY(style->isSelected());
    QCOMPARE(button.sizeHint().height(), SelectButtonStyle::height);
    QVERIFY(button.sizeHint().width() >= button.fontMetrics().horizontalAdvance(u"Chip"_s) + 16);
    // Applying again updates the button's own style rather than stacking another.
    QCOMPARE(SelectButtonStyle::apply(&button, false), style);
    QVERIFY(!style->isSelected());
    // QWidget::setStyle() takes no ownership, so the parent link is what ends the style together
    // with its button.
    QCOMPARE(style->parent(), &button);

    // The selected chip is drawn in the accent colour.
    button.resize(button.sizeHint());
    SelectButtonStyle::apply(&button, true);
    const QImage drawn = button.grab().toImage();
    const QColor corner = drawn.pixelColor(drawn.width() / 2, 1);
    QVERIFY(corner.alpha() > 0);
}

void TestFormHelpers::sectionHeaderKeepsItsCase()
{
    QWidget parent;
    QLabel* header = Clipnest::sectionHeader(u"lower case header"_s, &parent);
    QCOMPARE(header->text(), u"lower case header"_s);
    QVERIFY(header->font().bold());
    QVERIFY(header->palette().color(QPalette::WindowText).alphaF() < 1);
}

void TestFormHelpers::labeledContentKeepsItsLabel()
{
    SettingsForm::LabeledContent row(u"a long value that gives way first"_s, u"Label"_s);
    // 120 pixels are too few for both texts, so one has to shrink; the label must keep its full
    // size hint and the value gives up the room.
    row.resize(120, 30);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    auto* label = qobject_cast<QLabel*>(row.label());
    QVERIFY(label->width() >= label->sizeHint().width());
    auto* value = qobject_cast<QLabel*>(row.content());
    QVERIFY(value->textInteractionFlags() & Qt::TextSelectableByMouse);
}

QTEST_MAIN(TestFormHelpers)
#include "TestFormHelpers.moc"
