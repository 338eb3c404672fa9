// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditItemView.h"

#include "Clipnest/paste/TransformManager.h"
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

constexpr int editorHeight = 300;

} // namespace

// The editor, picker and button are created without a parent; adding them to layouts installed on
// this widget makes it their owner. The view model is a child from the start.
EditItemView::EditItemView(ClipboardItem item, TransformManager& transforms, Services services, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_transforms(transforms), m_vm(new EditItemViewModel(services, this)),
      m_editor(new QPlainTextEdit), m_picker(new QComboBox), m_save(new QPushButton(qtTrId("save"))),
      m_transformDebouncer(transformDelay, Platform::DispatchQueue::main())
{
    setWindowTitle(title());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);

    m_editor->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::body, QApplication::font()));
    m_editor->setFixedHeight(editorHeight);
    // Tab leaves the text for the picker and the button, as everywhere else in the program.
    m_editor->setTabChangesFocus(true);
    m_editor->setAccessibleName(qtTrId("edit"));
    layout->addWidget(m_editor);

    auto* pickerRow = new QHBoxLayout;
    auto* pickerLabel = new QLabel(qtTrId("transform"));
    pickerLabel->setBuddy(m_picker);
    m_picker->setAccessibleName(qtTrId("transform"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pickerRow->addWidget(pickerLabel);
    pickerRow->addStretch();
    pickerRow->addWidget(m_picker);
    layout->addLayout(pickerRow);
    layout->addStretch();

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_save);
    layout->addLayout(bar);
    m_save->setDefault(true);
    m_save->setEnabled(false);
    // Return makes a new line in the text, so the default action has Ctrl+Return too.
    auto* saveKey = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Return), this);
    // Works while the focus is in the editor or any other child, but not elsewhere in the window.
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut fires whatever the button's state, so it checks for itself that there is a
    // change to save.
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (m_save->isEnabled())
            save();
    });

    fillPicker();
    connect(&m_transforms, &TransformManager::transformsChanged, this, &EditItemView::fillPicker);
    // Row 0 is "none" and -1 means no row, so both clear the transform; row 3 picks
    // `m_choices[2]`.
    connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int row) {
        const bool isTransform = row >= 1 && std::size_t(row) <= m_choices.size();
        m_vm->setTransform(isTransform ? std::optional(m_choices[std::size_t(row) - 1]) : std::nullopt);
    });
    connect(m_vm, &EditItemViewModel::transformChanged, this, [this] {
        // The delayed call reads the view model's transform when it runs, so it applies the choice
        // current by then and does nothing for "none". The pointer guards against the editor being
        // gone already.
        m_transformDebouncer.run([self = QPointer(this)] {
            if (self)
                self->m_vm->applyTransform();
        });
    });
    // The text travels both ways without looping: typing calls `setText`, which leads to
    // `showModified`, which finds the editor already equal and leaves it alone. In the other
    // direction, `setText` ignores a text it already has.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_vm->setText(m_editor->toPlainText()); });
    connect(m_vm, &EditItemViewModel::modifiedChanged, this, &EditItemView::showModified);
    connect(m_save, &QPushButton::clicked, this, &EditItemView::save);
}

EditItemView::~EditItemView() = default;

// Qt shows the "[*]" placeholder as the modified mark, or as nothing while the window is
// unmodified.
QString EditItemView::title()
{
    return qtTrId("edit") + u"[*]"_s;
}

void EditItemView::fillPicker()
{
    std::vector<Transform> choices;
    for (Transform& transform : m_transforms.transforms()) {
        if (transform.activated)
            choices.push_back(std::move(transform));
    }
    // Transforms with equal names keep their order from the list.
    std::ranges::stable_sort(choices, {}, &Transform::name);
    const std::optional<Transform>& chosen = m_vm->transform();
    // Matched by id, so a transform that was renamed or moved stays chosen.
    const auto kept = chosen ? std::ranges::find(choices, chosen->id, &Transform::id) : choices.end();
    {
        // Clearing and refilling would emit index changes, and their handler would look up the new
        // rows in the old `m_choices`.
        const QSignalBlocker quiet(m_picker);
        m_picker->clear();
        m_picker->addItem(qtTrId("none"));
        for (const Transform& transform : choices)
            m_picker->addItem(transform.name);
        m_picker->setCurrentIndex(kept == choices.end() ? 0 : int(kept - choices.begin()) + 1);
    }
    // A choice switched off meanwhile goes back to "none", which changes no text.
    if (kept == choices.end())
        m_vm->setTransform(std::nullopt);
    // Stored last, because `kept` points into `choices` and is compared with its end above.
    m_choices = std::move(choices);
}

void EditItemView::showModified()
{
    const QString& text = m_vm->modified().text;
    // Rewriting an equal text would disturb the cursor and add an undo step for every key typed.
    if (m_editor->toPlainText() != text) {
        // `m_loaded` is still false while `load` reports the first text. `setPlainText` resets the
        // undo history, so undo cannot go back to the empty editor.
        if (!m_loaded) {
            m_editor->setPlainText(text);
        } else {
            // A transform's result replaces the text as one step the user can undo.
            QTextCursor cursor(m_editor->document());
            cursor.select(QTextCursor::Document);
            cursor.insertText(text);
        }
    }
    m_save->setEnabled(m_vm->isChanged());
    // Qt warns when a window without the placeholder in its title is marked modified, as when the
    // editor sits in some other window.
    if (window()->windowTitle().contains(u"[*]"_s))
        window()->setWindowModified(m_vm->isChanged());
}

void EditItemView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The text is loaded on the first show only; showing the editor again keeps what the user has
    // typed.
    if (event->spontaneous() || m_loaded)
        return;
    // Must come before `m_loaded` is set, since `showModified` runs inside this call and tells the
    // first fill from later changes by that flag.
    m_vm->load(m_item);
    m_loaded = true;
    m_editor->setFocus(Qt::OtherFocusReason);
}

void EditItemView::keyPressEvent(QKeyEvent* event)
{
    // What the picker and the button leave of Return is the default action.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_save->isEnabled()) {
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditItemView::save()
{
    // Takes the text at once but leaves the database write to a background queue, so the editor
    // closes without waiting for it.
    m_vm->save(m_item);
    window()->setWindowModified(false);
    // Emitted last, since the receiver may close the window in response.
    emit dismissRequested();
}

} // namespace Clipnest
