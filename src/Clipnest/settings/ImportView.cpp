// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/ImportView.h"

#include "Clipnest/model/Folder.h"
#include "Clipnest/settings/ExportView.h"
#include "Clipnest/settings/ImportViewModel.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// The sources' own names, never translated.
QString sourceName(Importation::ManagerApp app)
{
    // There is no default case, so the compiler can warn when an enumerator is added without a
    // name. A value outside the enumeration falls through to an empty string.
    switch (app) {
    case Importation::ManagerApp::clipnest:
        return u"Clipnest"_s;
    case Importation::ManagerApp::paste:
        return u"Paste"_s;
    case Importation::ManagerApp::pasteNow:
        return u"PasteNow"_s;
    case Importation::ManagerApp::syncFolder:
        return u"Sync Folder"_s;
    }
    return {};
}

QProgressBar* busyBar()
{
    // Equal minimum and maximum put the bar in Qt's busy mode, which shows activity without a
    // percentage.
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    return bar;
}

/// The message under an alert's title: what the user should know, then why.
QString explained(const char* key, const ExchangeError& error)
{
    // With a message the result is two paragraphs, the translated sentence and then the error's
    // own text; without one, the sentence stands alone and no blank lines trail it.
    return error.message.isEmpty() ? qtTrId(key) : qtTrId(key) + u"\n\n"_s + error.message;
}

} // namespace

// The widgets hold no state of their own: clicks go to the model, and its changed() signal brings
// refresh(), which reads everything back. The model is a child of this view. The widgets start
// without a parent and get one as they are placed in the form.
ImportView::ImportView(const PaneServices& services, QWidget* parent)
    : QWidget(parent), m_model(new ImportViewModel(services, this)), m_source(new QComboBox),
      m_hint(new QLabel(qtTrId("Select folder containing .sqlite file"))), m_load(new QPushButton(qtTrId("Load"))),
      m_loading(busyBar()), m_folders(new QPushButton), m_saveAs(new QPushButton(qtTrId("Save As"))),
      m_import(new QPushButton(qtTrId("Import"))), m_importing(busyBar())
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* source = form->addSection();
    m_source->setObjectName(u"source"_s);
    m_source->setAccessibleName(qtTrId("import.app"));
    // The enumerator is stored as item data, so the handler below reads the choice from the item
    // and does not depend on the order of the rows.
    for (const Importation::ManagerApp app : Importation::allManagerApps)
        m_source->addItem(sourceName(app), static_cast<int>(app));
    m_hint->setObjectName(u"hint"_s);
    m_hint->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::footnote, font()));
    QPalette shades = m_hint->palette();
    shades.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette()));
    m_hint->setPalette(shades);
    // Not the sidebar's "Applications": this row picks the program the history comes from. The picker is
    // the row's own control, so its title is its buddy; the hint stands under it.
    QWidget* sourceRow = source->addRow(qtTrId("import.app"), m_source);
    // The cast relies on addRow giving the row a QGridLayout. Cell (1, 1) is the second row and
    // second column, right below the picker.
    static_cast<QGridLayout*>(sourceRow->layout())->addWidget(m_hint, 1, 1, Qt::AlignRight);
    auto* loadFooter = new QWidget;
    auto* loadLayout = new QHBoxLayout(loadFooter);
    // The bar and the stretch have equal weight. When the bar is hidden the stretch takes all the
    // free width, so the button stays at the right edge in both states.
    loadLayout->addWidget(m_loading, 1);
    loadLayout->addStretch(1);
    m_load->setObjectName(u"load"_s);
    loadLayout->addWidget(m_load);
    source->setFooter(loadFooter);

    // Kept as a member because refresh() hides the whole section while no collections are loaded.
    m_data = form->addSection(qtTrId("data"));
    m_data->setObjectName(u"data"_s);
    m_folders->setObjectName(u"collections"_s);
    applyPickerStyle(m_folders);
    m_data->addRow(qtTrId("collection"), m_folders);
    auto* importFooter = new QWidget;
    auto* importLayout = new QHBoxLayout(importFooter);
    importLayout->addWidget(m_importing, 1);
    importLayout->addStretch(1);
    m_saveAs->setObjectName(u"saveAs"_s);
    importLayout->addWidget(m_saveAs);
    m_import->setObjectName(u"import"_s);
    m_import->setDefault(true);
    importLayout->addWidget(m_import);
    m_data->setFooter(importFooter);
    SettingsForm::groupedForm(form, this);

    // Connected after the items are added: the first addItem moves the index from -1 to 0, and
    // that must not reach the model as a user's choice.
    connect(m_source, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model->setApp(static_cast<Importation::ManagerApp>(m_source->itemData(index).toInt()));
    });
    connect(m_load, &QPushButton::clicked, this, [this] { m_model->load(this); });
    connect(m_folders, &QPushButton::clicked, this, &ImportView::showSelectFolders);
    connect(m_saveAs, &QPushButton::clicked, this, [this] { m_model->saveAs(this); });
    connect(m_import, &QPushButton::clicked, this, [this] { m_model->importSelected(); });
    // One signal covers loading, importing and selection alike, so refresh() has to bring all the
    // widgets up to date.
    connect(m_model, &ImportViewModel::changed, this, &ImportView::refresh);
    connect(m_model, &ImportViewModel::loadFailed, this, [this](const ExchangeError& error) {
        showAlert(this, qtTrId("Error"), explained("import.load.error", error), true);
    });
    // Separate from loadFailed, with its own explanation, though both show the same kind of alert.
    connect(m_model, &ImportViewModel::loadCutShort, this, [this](const ExchangeError& error) {
        showAlert(this, qtTrId("Error"), explained("import.cutShort", error), true);
    });
    connect(m_model, &ImportViewModel::importFinished, this,
            [this](const std::optional<ExchangeError>& error, int added, int kept) {
                // An error ends the handler here, so the counts are shown just for an import that
                // finished without one.
                if (error) {
                    showAlert(this, qtTrId("Error"), explained("import.error", *error), true);
                    return;
                }
                // The number picks the plural form of the translation. With 5 added and 2 kept the
                // alert has both sentences with a space between; with 0 kept it has the first
                // alone.
                QString counts = qtTrId("import.added", added);
                if (kept > 0)
                    counts += u' ' + qtTrId("import.alreadyStored", kept);
                showAlert(this, qtTrId("Import Successful"), counts);
            });
    connect(m_model, &ImportViewModel::saveFailed, this, [this](const ExchangeError& error) {
        showAlert(this, qtTrId("Error"), explained("saveAs.error", error), true);
    });
    // No signal has arrived yet, so this first call sets the starting state; without it both busy
    // bars would show.
    refresh();
}

// Derives the visible state from the model alone, so it can be called at any time and in any
// number without side effects on the model.
void ImportView::refresh()
{
    // The hint about the .sqlite file applies to this one source.
    m_hint->setVisible(m_model->app() == Importation::ManagerApp::paste);
    m_loading->setVisible(m_model->isLoading());
    // The button and its bar trade places: one is shown exactly while the other is hidden. The
    // same holds for the import bar and its two buttons below.
    setShownKeepingFocus(m_load, !m_model->isLoading());
    const Importation& loaded = m_model->importation();
    m_data->setVisible(!loaded.folders.empty());
    // Every loaded collection is counted, ticked or not.
    m_folders->setText(qtTrId("collectionCount", static_cast<int>(loaded.folders.size())));
    m_importing->setVisible(m_model->isImporting());
    setShownKeepingFocus(m_saveAs, !m_model->isImporting());
    setShownKeepingFocus(m_import, !m_model->isImporting());
    // Saving and importing both work on the ticked collections, so with nothing ticked neither is
    // offered. This is independent of hiding the buttons during an import.
    const bool hasSelection = !m_model->selection().isEmpty();
    m_saveAs->setEnabled(hasSelection);
    m_import->setEnabled(hasSelection);
}

// Builds the list afresh from the model each time it opens, so it shows the collections and ticks
// of that moment.
QWidget* ImportView::showSelectFolders()
{
    QWidget* popover = switchPopover(m_folders, {400, 500}, u"selectFolders"_s);
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    for (const Importation::Folder& loaded : m_model->importation().folders) {
        // folderLabel is given the application's own folder type, so the loaded fields are copied
        // into one just for drawing. It has no object id and is not stored.
        const Folder folder{.id = loaded.id,
                            .createdAt = loaded.createdAt,
                            .name = loaded.name,
                            .color = loaded.color,
                            .icon = loaded.icon,
                            .objectId = std::nullopt};
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->addWidget(folderLabel(folder), 1);
        auto* box = new QCheckBox(row);
        // Named by id, since two collections may carry the same name.
        box->setObjectName(loaded.id.toString(QUuid::WithoutBraces));
        box->setAccessibleName(loaded.name);
        // Set before toggled is connected, so filling the list does not report the existing ticks
        // to the model as new choices.
        box->setChecked(m_model->selection().contains(loaded));
        layout->addWidget(box);
        section->addRow(row);
        // The lambda holds its own copy of the collection: the loop's reference is gone by the
        // time the user clicks, and the model's list may have been replaced.
        connect(box, &QCheckBox::toggled, m_model,
                [model = m_model, loaded](bool on) { model->setFolder(loaded, on); });
    }
    SettingsForm::groupedForm(form, popover);
    popover->show();
    return popover;
}

} // namespace Clipnest
