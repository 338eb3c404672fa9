// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SettingsForm.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

constexpr int groupRadius = 8;
constexpr int rowMargin = 10;

/// A label in the secondary shade of the text colour its parent is drawn with, following palette changes.
class SecondaryLabel : public QLabel
{
public:
    SecondaryLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { shade(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            shade();
    }

private:
    void shade()
    {
        if (m_shading)
            return;
        m_shading = true;
        const QPalette source = parentWidget() ? parentWidget()->palette() : QApplication::palette();
        QPalette shades = palette();
        shades.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(source));
        setPalette(shades);
        m_shading = false;
    }

    bool m_shading = false;
};

/// The rounded background of a section's rows.
class GroupFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), groupRadius, groupRadius);
        painter.fillPath(shape, palette().color(QPalette::Base));
        QColor border = palette().color(QPalette::WindowText);
        border.setAlphaF(0.12f);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
    }
};

/// The hairline between two rows.
class RowSeparator : public QWidget
{
public:
    explicit RowSeparator(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.12f);
        painter.fillRect(rect().adjusted(rowMargin, 0, -rowMargin, 0), line);
    }
};

} // namespace

namespace SettingsForm
{

Section::Section(const QString& header, QWidget* parent) : QWidget(parent), m_group(new GroupFrame(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        m_header = sectionHeader(header, this);
        m_header->setContentsMargins(rowMargin, 0, 0, 0);
        layout->addWidget(m_header);
    }
    m_rows = new QVBoxLayout(m_group);
    m_rows->setContentsMargins(0, 2, 0, 2);
    m_rows->setSpacing(0);
    layout->addWidget(m_group);
    // A section without rows yet (one that only shows a footer) draws no empty group.
    m_group->hide();
    shadeRows();
}

void Section::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        shadeRows();
}

void Section::shadeRows()
{
    // The style fills a check box (and a field) with the base colour and outlines it in a shade of the window
    // colour, so on a dark group of that base the box vanishes. The rows get a lighter window colour there,
    // still dark, which draws the outlines as the light look does. Only that role is set: the rest follows.
    QPalette shades;
    if (Toolcrate::Color::isDark(palette())) {
        QColor window = palette().color(QPalette::Window);
        window.setHslF(window.hslHueF(), window.hslSaturationF(), std::min(window.lightnessF() + 0.2f, 0.45f));
        shades.setColor(QPalette::Window, window);
    }
    m_group->setPalette(shades);
}

QWidget* Section::addRow(QWidget* row)
{
    if (!rows().isEmpty())
        m_rows->addWidget(new RowSeparator(m_group));
    row->setParent(m_group);
    row->setProperty("formRow", true);
    if (row->layout() && row->layout()->contentsMargins().isNull())
        row->layout()->setContentsMargins(rowMargin, 6, rowMargin, 6);
    m_rows->addWidget(row);
    m_group->show();
    return row;
}

QWidget* Section::addRow(const QString& title, QWidget* control, const QString& caption)
{
    // The title is the control's buddy, and a screen reader finds a buddy only among the control's siblings:
    // title, caption and control are children of the row itself.
    auto* row = new QWidget;
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(rowMargin, 6, rowMargin, 6);
    layout->setVerticalSpacing(4);
    layout->setColumnStretch(0, 1);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setObjectName(u"title"_s);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel, 0, 0);
    if (!caption.isEmpty()) {
        auto* captionLabel = new SecondaryLabel(caption, row);
        captionLabel->setObjectName(u"caption"_s);
        captionLabel->setWordWrap(true);
        captionLabel->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::footnote, row->font()));
        layout->addWidget(captionLabel, 1, 0);
    }
    if (control) {
        layout->addWidget(control, 0, 1, layout->rowCount(), 1, Qt::AlignVCenter);
        titleLabel->setBuddy(control);
    }
    return addRow(row);
}

void Section::setFooter(QWidget* footer)
{
    delete m_footer;
    m_footer = footer;
    if (!footer)
        return;
    footer->setParent(this);
    if (footer->layout())
        footer->layout()->setContentsMargins(rowMargin, 0, rowMargin, 0);
    static_cast<QVBoxLayout*>(layout())->addWidget(footer);
}

QList<QWidget*> Section::rows() const
{
    QList<QWidget*> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget* widget = m_rows->itemAt(i)->widget();
        if (widget && widget->property("formRow").toBool())
            rows.append(widget);
    }
    return rows;
}

Form::Form(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(20);
    m_layout->addStretch(1);
}

Section* Form::addSection(const QString& header)
{
    return addSection(new Section(header));
}

Section* Form::addSection(Section* section)
{
    section->setParent(this);
    // Before the closing stretch, so the sections stay at the top.
    m_layout->insertWidget(m_layout->count() - 1, section);
    return section;
}

QList<Section*> Form::sections() const
{
    return findChildren<Section*>(Qt::FindDirectChildrenOnly);
}

QScrollArea* groupedForm(Form* form, QWidget* pane)
{
    auto* scroll = new QScrollArea(pane);
    scroll->setObjectName(u"groupedForm"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes straight to the first control; the area scrolls to whichever control has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The form sits on the window's colour; its sections bring their own background.
    scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    form->setContentsMargins(12, 12, 12, 12);
    scroll->setWidget(form);
    // Tab from outside the area (the pane list) lands on a control that may lie above or below the part in view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}

QWidget* titleWithCaption(const QString& title, const QString& caption, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* titleLabel = new QLabel(title, block);
    titleLabel->setObjectName(u"title"_s);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    if (!caption.isEmpty()) {
        auto* captionLabel = new SecondaryLabel(caption, block);
        captionLabel->setObjectName(u"caption"_s);
        captionLabel->setWordWrap(true);
        captionLabel->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::footnote, block->font()));
        layout->addWidget(captionLabel);
    }
    return block;
}

LabeledContent::LabeledContent(QWidget* content, QWidget* label, QWidget* parent)
    : QWidget(parent), m_content(content), m_label(label)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label keeps its width; the value gives way first.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setMinimumWidth(label->sizeHint().width());
    layout->addWidget(label);
    layout->addStretch(1);
    if (auto* text = qobject_cast<QLabel*>(content)) {
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(content, 1);
}

LabeledContent::LabeledContent(const QString& value, const QString& label, QWidget* parent)
    : LabeledContent(new QLabel(value), new QLabel(label), parent)
{}

FormTextView::FormTextView(const Inputs& inputs, QWidget* parent) : QTextEdit(parent)
{
    // The keys stay with the window's list and fields; the text is still selectable with the mouse.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::body, QApplication::font()));
    setViewportMargins(16, 16, 16, 16);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    setPalette(colours);
    update(inputs);
}

void FormTextView::update(const Inputs& inputs)
{
    setReadOnly(!inputs.isEditable);
    setTextInteractionFlags(inputs.isEditable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    if (inputs.string)
        setPlainText(*inputs.string);
    if (inputs.attributedString && inputs.attributedString != m_shownAttributed) {
        setHtml(*inputs.attributedString);
        m_shownAttributed = inputs.attributedString;
    }
    if (inputs.string)
        m_shownAttributed.reset();
    if (inputs.lineLimit) {
        m_maximumLines = std::max(1, *inputs.lineLimit);
        const int margins = 32 + 2 * int(document()->documentMargin());
        setMaximumHeight(fontMetrics().lineSpacing() * *m_maximumLines + margins);
    }
}

} // namespace SettingsForm

QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new SecondaryLabel(text, parent);
    label->setObjectName(u"sectionHeader"_s);
    label->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::headline, QApplication::font()));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace Clipnest
