// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/ExportView.h"

#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/settings/ExportViewModel.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Builds the export pane and the small widget helpers declared beside it. The pane keeps no
// choices of its own: its switches write straight to the view model, whose change signal runs the
// refresh that rewrites the button texts and the enabled state. The two popovers are built anew
// when opened, so their switches start from the model's current filter. The export button hands
// the pane to the model, and the model's finished signal comes back as an alert.
QString countLabel(qsizetype count, const char* countKey)
{
    // The count picks the plural form and fills in the number; the cast is there because the
    // translation call takes an int.
    return qtTrId(countKey, static_cast<int>(count));
}

/// A switch row: the label widget at the leading edge, the switch at the trailing edge.
QCheckBox* addSwitch(SettingsForm::Section* section, QWidget* label, bool isOn)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(label, 1);
    auto* box = new QCheckBox(row);
    // The state is set before the caller connects to the switch, so building a popover does not
    // write to the model.
    box->setChecked(isOn);
    // The switch has no text of its own, so a screen reader gets the text of the descendant called
    // "name"; a label without one leaves the switch unnamed.
    box->setAccessibleName(label->findChild<QLabel*>(u"name"_s) ? label->findChild<QLabel*>(u"name"_s)->text()
                                                                : QString());
    layout->addWidget(box);
    section->addRow(row);
    return box;
}

// The holder is needed because addSwitch searches the descendants of the widget it gets, not the
// widget itself: a bare label would not be found.
QWidget* textLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(u"name"_s);
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return holder;
}

} // namespace

QWidget* folderLabel(const Folder& folder, QWidget* parent)
{
    auto* label = new QWidget(parent);
    label->setObjectName(u"folderLabel"_s);
    auto* layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(label);
    icon->setObjectName(u"icon"_s);
    // The pixel ratio lets the icon be drawn for the screen's density while it still takes up 16
    // by 16 logical pixels.
    icon->setPixmap(
        Toolcrate::Symbol::image(Folder::symbol(folder.icon), 16, drawnColor(folder), label->devicePixelRatioF()));
    icon->setFixedSize(16, 16);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    // A name as the user typed it, never a catalogue key.
    auto* name = new QLabel(folder.name, label);
    name->setObjectName(u"name"_s);
    // Left to itself a label guesses the format, and a collection named "<b>Work</b>" would show
    // as a bold "Work".
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, 1, Qt::AlignVCenter);
    return label;
}

void applyPickerStyle(QPushButton* button)
{
    button->setIcon(Toolcrate::Symbol::icon(u"chevron.down"));
    // Reversing the direction puts the icon after the text, so the chevron sits at the trailing
    // edge.
    button->setLayoutDirection(Qt::RightToLeft);
    button->setIconSize({10, 10});
    QColor background = Toolcrate::Color::separator();
    // Scales the colour's own alpha, so an already translucent separator gets fainter still: 0.5
    // becomes 0.4.
    background.setAlphaF(background.alphaF() * 0.8f);
    // The eight-digit form carries the alpha into the style sheet; the plain colour name would
    // drop it and paint the background opaque.
    button->setStyleSheet(u"QPushButton { padding: 8px 10px; border: none; border-radius: 8px; background: %1; }"_s.arg(
        background.name(QColor::HexArgb)));
}

// The popup flag makes this a window of its own that closes on a click outside it, although the
// anchor is its parent. It is returned hidden and empty: the caller fills it, then shows it.
QWidget* switchPopover(QWidget* anchor, QSize size, const QString& name)
{
    auto* popover = new QWidget(anchor, Qt::Popup);
    popover->setObjectName(name);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->resize(size);
    // The anchor's lower left corner in screen coordinates: an anchor at (200, 300) that is 36
    // high puts the popover at (200, 336).
    popover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return popover;
}

// The mark is a property on the widget itself, so it lasts from the call that hides to the one
// that shows. Focus has to be read before the widget is hidden, since hiding moves it elsewhere.
void setShownKeepingFocus(QWidget* widget, bool isShown)
{
    static const char* const hadFocus = "hadFocusWhenHidden";
    // The window's focus widget counts too: a file dialog over it may still be handing the focus back.
    if (!isShown && (widget->hasFocus() || widget->window()->focusWidget() == widget))
        widget->setProperty(hadFocus, true);
    widget->setVisible(isShown);
    if (isShown && widget->property(hadFocus).toBool()) {
        widget->setProperty(hadFocus, false);
        widget->setFocus();
    }
}

// Without a message the title doubles as the text, as for a successful export. The box is made on
// the heap because open returns at once, long before the user closes it.
void showAlert(QWidget* parent, const QString& title, const QString& message, bool isWarning)
{
    auto* box = new QMessageBox(isWarning ? QMessageBox::Warning : QMessageBox::Information, title, message,
                                QMessageBox::NoButton, parent->window());
    box->setObjectName(u"alert"_s);
    box->setText(message.isEmpty() ? title : message);
    box->addButton(qtTrId("OK"), QMessageBox::RejectRole);
    // A message box is as wide as its text, and a window manager cuts a title wider than the window
    // ("Expor…essful"): room for the title in a frame's larger font, beside the frame's own buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont frameFont = box->font();
        frameFont.setBold(true);
        constexpr int frameButtons = 160;
        // A fifth is added for the larger font, then the buttons: a title 100 wide asks for 100 *
        // 6 / 5 + 160 = 280. Multiplying first matters, as 6 / 5 alone is 1 in integers.
        const int titleWidth = QFontMetrics(frameFont).horizontalAdvance(title) * 6 / 5 + frameButtons;
        // The spacer has no height and spans the columns in a new last row, so it only sets a
        // least width for the box.
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

ExportView::ExportView(FolderLoader* folders, Database* database, FileChooser* chooser, QWidget* parent)
    : QWidget(parent), m_folderLoader(folders), m_model(new ExportViewModel(database, chooser, this)),
      m_kinds(new QPushButton), m_folders(new QPushButton), m_export(new QPushButton(qtTrId("export"))),
      m_progress(new QProgressBar)
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    m_kinds->setObjectName(u"kinds"_s);
    applyPickerStyle(m_kinds);
    section->addRow(qtTrId("clipType"), m_kinds);
    m_folders->setObjectName(u"collections"_s);
    applyPickerStyle(m_folders);
    section->addRow(qtTrId("collection"), m_folders);

    auto* footer = new QWidget;
    auto* footerLayout = new QHBoxLayout(footer);
    // An empty range turns the bar into a busy indicator, as the model reports only that an export
    // runs, not how far it is.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    footerLayout->addWidget(m_progress, 1);
    // Keeps the export button at the trailing edge while the bar is hidden.
    footerLayout->addStretch(1);
    m_export->setObjectName(u"export"_s);
    m_export->setDefault(true);
    footerLayout->addWidget(m_export);
    section->setFooter(footer);
    SettingsForm::groupedForm(form, this);

    connect(m_kinds, &QPushButton::clicked, this, &ExportView::showSelectItemTypes);
    connect(m_folders, &QPushButton::clicked, this, &ExportView::showSelectFolders);
    connect(m_export, &QPushButton::clicked, this, [this] { m_model->exportItems(this); });
    connect(m_model, &ExportViewModel::changed, this, &ExportView::refresh);
    connect(m_model, &ExportViewModel::finished, this, &ExportView::showResult);

    // Every collection there is when the pane shows; one added later is not ticked by itself.
    QSet<Folder> ticked;
    // Without a loader the set stays empty, so canExport is false and the export button is
    // disabled.
    if (m_folderLoader)
        for (const Folder& folder : m_folderLoader->folders())
            ticked.insert(folder);
    m_model->setFolders(ticked);
    refresh();
}

// Derives what the pane shows from the model alone, so it can run after any change. With the
// starting filter the kinds button counts 3; unticking the last kind or collection disables the
// export.
void ExportView::refresh()
{
    const ExportViewModel::Filter& filter = m_model->filter();
    // The marker lets the translation tools find the key, which countLabel only sees as a
    // variable.
    m_kinds->setText(countLabel(filter.itemTypes.size(), QT_TRID_NOOP("kindCount")));
    m_folders->setText(countLabel(filter.folders.size(), QT_TRID_NOOP("collectionCount")));
    m_progress->setVisible(m_model->isExporting());
    setShownKeepingFocus(m_export, !m_model->isExporting());
    m_export->setEnabled(m_model->canExport());
}

QWidget* ExportView::showSelectItemTypes()
{
    QWidget* popover = switchPopover(m_kinds, {300, 400}, u"selectItemTypes"_s);
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    for (const ItemType type : allItemTypes) {
        QCheckBox* box = addSwitch(section, textLabel(title(type)), m_model->filter().itemTypes.contains(type));
        box->setObjectName(rawValue(type));
        // The switch reports to the model directly; the model's change signal then updates the
        // count on the button behind the open popover.
        connect(box, &QCheckBox::toggled, m_model, [model = m_model, type](bool on) { model->setItemType(type, on); });
    }
    SettingsForm::groupedForm(form, popover);
    popover->show();
    return popover;
}

QWidget* ExportView::showSelectFolders()
{
    QWidget* popover = switchPopover(m_folders, {400, 500}, u"selectFolders"_s);
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    // Without a loader the popover still opens, with no rows.
    if (m_folderLoader) {
        for (const Folder& folder : m_folderLoader->folders()) {
            QCheckBox* box = addSwitch(section, folderLabel(folder), m_model->filter().folders.contains(folder));
            // The id tells two collections of the same name apart.
            box->setObjectName(folder.id.toString(QUuid::WithoutBraces));
            // The folder is captured by value, so the switch does not depend on the loader's list
            // staying as it was when the popover opened.
            connect(box, &QCheckBox::toggled, m_model,
                    [model = m_model, folder](bool on) { model->setFolder(folder, on); });
        }
    }
    SettingsForm::groupedForm(form, popover);
    popover->show();
    return popover;
}

void ExportView::showResult(const std::optional<ExchangeError>& error)
{
    if (error)
        showAlert(this, qtTrId("export.error"), error->message, true);
    else
        showAlert(this, qtTrId("Export Successful"));
}

} // namespace Clipnest
