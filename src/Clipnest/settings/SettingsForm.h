// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

/// The settings panes' building blocks, so that every pane and screen built from forms looks alike: a form of
/// grouped sections that scrolls inside its pane, titled rows with captions, a labelled value row, and a text
/// view that never takes the keyboard focus. Main thread only; none keeps state beyond its widgets.
namespace Clipnest::SettingsForm
{

/// One group of rows on a rounded background, with an optional header above it and a footer below it. Rows
/// are separated by hairlines.
class Section : public QWidget
{
    Q_OBJECT

public:
    explicit Section(const QString& header = {}, QWidget* parent = nullptr);

    /// Appends `row` (which the section then owns) and gives it back.
    QWidget* addRow(QWidget* row);
    /// A row of a title, with its caption beneath when there is one, at the leading edge and `control` (which
    /// may be null) at the trailing edge. The texts are shown as given.
    QWidget* addRow(const QString& title, QWidget* control, const QString& caption = {});
    /// Below the group, outside its background; replaces a footer set before.
    void setFooter(QWidget* footer);

    /// Null without a header.
    QLabel* header() const { return m_header; }
    QWidget* footer() const { return m_footer; }
    /// The rows in order.
    QList<QWidget*> rows() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void shadeRows();

    QLabel* m_header = nullptr;
    QFrame* m_group;
    QVBoxLayout* m_rows;
    QWidget* m_footer = nullptr;
};

/// A pane's sections, top to bottom. Hand it to `groupedForm` to place it.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);

    Section* addSection(const QString& header = {});
    /// Takes an already built section.
    Section* addSection(Section* section);
    QList<Section*> sections() const;

private:
    QVBoxLayout* m_layout;
};

/// Puts `form` into `pane`, filling it, inside a vertical scroll area with the default margins, and gives the
/// scroll area back. `pane` must have no layout yet. A form taller than the window scrolls; it is never wider.
QScrollArea* groupedForm(Form* form, QWidget* pane);

/// The title-with-caption block of a self-explaining row: the title, and the caption beneath it in the footnote
/// size and the secondary colour, left out when empty.
QWidget* titleWithCaption(const QString& title, const QString& caption, QWidget* parent = nullptr);

/// A label at the leading edge, the value at the trailing edge. The label keeps its full width before the value
/// is shortened, and a text value can be selected with the mouse.
class LabeledContent : public QWidget
{
    Q_OBJECT

public:
    /// Takes both widgets.
    LabeledContent(QWidget* content, QWidget* label, QWidget* parent = nullptr);
    LabeledContent(const QString& value, const QString& label, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QWidget* label() const { return m_label; }

private:
    QWidget* m_content;
    QWidget* m_label;
};

/// The forms' text view (the previews have a scrolling one of their own): read-only or editable, in the body
/// font, without a background of its own, that never takes the
/// keyboard focus, so the keys stay with the rest of its window. Rich text given again unchanged is not set
/// again; plain text is set on every update.
class FormTextView : public QTextEdit
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::optional<QString> string;
        /// Rich text as HTML.
        std::optional<QString> attributedString;
        bool isEditable = false;
        /// How many lines the view shows at most; absent keeps the limit set before.
        std::optional<int> lineLimit;
    };

    explicit FormTextView(const Inputs& inputs, QWidget* parent = nullptr);

    void update(const Inputs& inputs);
    /// Absent until a limit was set.
    std::optional<int> maximumLines() const { return m_maximumLines; }

private:
    std::optional<QString> m_shownAttributed;
    std::optional<int> m_maximumLines;
};

} // namespace Clipnest::SettingsForm

namespace Clipnest
{

/// A section header's text: the headline font and the secondary colour, with the letter case of its text.
QLabel* sectionHeader(const QString& text, QWidget* parent = nullptr);

} // namespace Clipnest
