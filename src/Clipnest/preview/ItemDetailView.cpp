// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemDetailView.h"

#include "Clipnest/enrichment/DateText.h"
#include "Clipnest/preview/AppIconView.h"
#include "Clipnest/preview/ItemDetailViewModel.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Builds a form for one clip with an editable name, its date, source and type, and a section on
// its size or its text counts. The constructor lays out the widgets, and `showEvent` then fills in
// the name and the counts. Typing goes to the view model, whose change signal switches the save
// button. The button and the Return key both end in `save`, which stores the name and then asks to
// be dismissed.
constexpr int symbolSide = 16;

/// "%n words": the count with its row's word in the count's plural form.
QString countText(qint64 count, const char* countKey)
{
    // `qtTrId` takes an int, so larger counts are capped: 3,000,000,000 is shown as 2,147,483,647
    // and cannot wrap to a negative number.
    return qtTrId(countKey, static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max())));
}

} // namespace

ItemDetailView::ItemDetailView(const ClipboardItem& item, const PreviewServices& services, QWidget* parent)
    : QWidget(parent), m_item(item), m_services(services), m_vm(new ItemDetailViewModel(this)), m_name(new QLineEdit),
      m_save(new QPushButton(qtTrId("save")))
{
    setWindowTitle(qtTrId("detail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the form follow the scroll area's width; otherwise it would keep its own preferred
    // size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);

    addHeader(layout, qtTrId("name"));
    m_name->setAccessibleName(qtTrId("name"));
    layout->addWidget(m_name);

    addHeader(layout, qtTrId("info"));
    addRow(layout, u"calendar"_s, qtTrId("date"), valueLabel(DateText::dateTimeText(item.createdAt)));
    // `addRow` takes a single value widget, so the icon and the app's name share a container.
    auto* from = new QWidget;
    auto* fromLayout = new QHBoxLayout(from);
    fromLayout->setContentsMargins(0, 0, 0, 0);
    fromLayout->addStretch();
    fromLayout->addWidget(new AppIconView(item, services.icons));
    fromLayout->addWidget(valueLabel(item.appName));
    addRow(layout, u"app"_s, qtTrId("from"), from);
    auto* kind = new QWidget;
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addStretch();
    auto* kindSymbol = new QLabel;
    kindSymbol->setPixmap(Toolcrate::Symbol::image(Clipnest::symbol(item.itemType), symbolSide,
                                                   Toolcrate::Color::accent(), devicePixelRatioF()));
    kindLayout->addWidget(kindSymbol);
    kindLayout->addWidget(valueLabel(Clipnest::title(item.itemType)));
    addRow(layout, u"doc"_s, qtTrId("Type"), kind);

    addContentSection(layout);
    // Takes up spare height at the end, so the rows stay together at the top.
    layout->addStretch();
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    // The bar sits in the outer layout, not in the scrolled form, so the save button stays in
    // sight.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 12);
    bar->addStretch();
    bar->addWidget(m_save);
    outer->addLayout(bar);
    m_save->setDefault(true);
    m_save->setEnabled(false);

    // `textEdited` fires for the user's typing only, so the `setText` in `showEvent` is not taken
    // for an edit.
    connect(m_name, &QLineEdit::textEdited, m_vm, &ItemDetailViewModel::setName);
    // Return reaches the field whether or not there is something to save, so the button's state is
    // checked here too.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_save->isEnabled())
            save();
    });
    // Asks the view model afresh at each change, so the button can go off again as well as on.
    connect(m_vm, &ItemDetailViewModel::changed, this, [this] { m_save->setEnabled(m_vm->isChanged()); });
    connect(m_save, &QPushButton::clicked, this, &ItemDetailView::save);
}

ItemDetailView::~ItemDetailView() = default;

void ItemDetailView::addHeader(QVBoxLayout* layout, const QString& text)
{
    auto* header = new QLabel(text);
    header->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::headline, QApplication::font()));
    QPalette secondary = header->palette();
    secondary.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette()));
    header->setPalette(secondary);
    // Sets a section apart from the one above; the first header finds an empty layout and gets no
    // gap.
    if (layout->count() > 0)
        layout->addSpacing(10);
    layout->addWidget(header);
}

void ItemDetailView::addRow(QVBoxLayout* layout, const QString& symbol, const QString& label, QWidget* value)
{
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(
        Toolcrate::Symbol::image(symbol, symbolSide, palette().color(QPalette::WindowText), devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(new QLabel(label));
    row->addStretch();
    row->addWidget(value);
    // The row's widgets have no parent until here: joining the form's layout makes them children
    // of the form, which then owns them.
    layout->addLayout(row);
}

QLabel* ItemDetailView::valueLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // Without this a label guesses the format, and a text such as an app name containing tags
    // would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void ItemDetailView::addContentSection(QVBoxLayout* layout)
{
    const ItemContent& content = m_item.itemContent;
    // A clip of several files gets no content section, so neither `m_size` nor the count labels
    // are created.
    if (content.as<ItemContent::MultipleFiles>())
        return;
    m_hasContent = true;
    // Captures by reference, which is fine because it is called only within this function. It
    // keeps the value label in `m_size`, where `sizeText` reads it.
    const auto sizeSection = [&](const char* header, const QString& symbol, const QString& value) {
        addHeader(layout, qtTrId(header));
        m_size = valueLabel(value);
        addRow(layout, symbol, qtTrId("clipInfo.size"), m_size);
    };
    if (const auto* file = content.as<ItemContent::File>()) {
        // A file without a recorded size is shown with a size of 0.
        sizeSection("clipType.file", u"shippingbox"_s, DateText::byteCountText(file->size.value_or(0)));
    } else if (const auto* image = content.as<ItemContent::Image>()) {
        sizeSection("clipType.image", u"photo"_s, TextStatistics::dimensionText(image->size));
    } else if (const auto* other = content.as<ItemContent::Other>()) {
        sizeSection("Data", u"shippingbox"_s, DateText::byteCountText(other->size));
    } else {
        addHeader(layout, qtTrId("clipType.text"));
        // Pairs of label id and symbol. Their order must match the indexes in `showCount`:
        // character, word, line, sentence.
        const std::array<std::pair<const char*, const char*>, 4> rows{{{"clipInfo.character", "textformat"},
                                                                       {"clipInfo.word", "text.word.spacing"},
                                                                       {"clipInfo.line", "text.justify"},
                                                                       {"clipInfo.sentence", "text.alignleft"}}};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            m_countLabels[i] = valueLabel(QString());
            addRow(layout, QString::fromLatin1(rows[i].second), qtTrId(rows[i].first), m_countLabels[i]);
        }
        // Shows what `m_count` holds at this point; the text itself is counted in `showEvent`.
        showCount();
    }
}

void ItemDetailView::showCount()
{
    // The four labels are created together, so the first one stands for all. It is missing for
    // clips that show a size or no content section.
    if (!m_countLabels[0])
        return;
    // The ids reach `qtTrId` through a variable, where the translation tools cannot find them;
    // QT_TRID_NOOP marks them for extraction.
    m_countLabels[0]->setText(countText(m_count.character, QT_TRID_NOOP("clipInfo.characterCount")));
    m_countLabels[1]->setText(countText(m_count.word, QT_TRID_NOOP("clipInfo.wordCount")));
    m_countLabels[2]->setText(countText(m_count.line, QT_TRID_NOOP("clipInfo.lineCount")));
    m_countLabels[3]->setText(countText(m_count.sentence, QT_TRID_NOOP("clipInfo.sentenceCount")));
}

QString ItemDetailView::sizeText() const
{
    // Empty for text clips and for several files, which have no size row.
    return m_size ? m_size->text() : QString();
}

void ItemDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Must come before the name is read back. It runs at each showing, so the field starts again
    // from what the view model loaded.
    m_vm->load(m_item);
    m_name->setText(m_vm->name());
    if (m_countLabels[0]) {
        m_count = TextStatistics::count(m_item.string);
        showCount();
    }
}

void ItemDetailView::keyPressEvent(QKeyEvent* event)
{
    // Unless something closes the sheet, Escape is left to the window around it.
    if (event->key() == Qt::Key_Escape &&
        isSignalConnected(QMetaMethod::fromSignal(&ItemDetailView::dismissRequested))) {
        // Calling the base class is skipped, so Escape does not also travel on to the parent
        // widget.
        emit dismissRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ItemDetailView::save()
{
    // The save comes before the signal because a listener may close or delete this view, while the
    // save still needs its item and view model.
    m_vm->save(m_item, m_services.database);
    emit dismissRequested();
}

} // namespace Clipnest
