// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackFileList.h"

#include "Clipnest/enrichment/IconService.h"
#include "Platform/workspace/DesktopEntry.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Shows a bound list of files as rows with icon, title and path, and edits it through a dialog, a
// remove button and drops. Additions from the dialog and from drops both go through addFile,
// which, like removeSelected, reads the binding afresh, writes a changed copy back and calls
// reload. The rows are rebuilt only when the list differs from the one last shown. Each item
// carries its URL under this role, and that is how a click turns into the remembered selection.
constexpr int fileRole = Qt::UserRole + 1;

// Builds one row and hands its icon label back through `icon`, still blank, so that the caller can
// fill it later. The row has no parent; the caller must give it to the list.
QWidget* rowView(const QUrl& url, QLabel*& icon)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    icon = new QLabel;
    icon->setFixedSize(30, 30);
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // An application's entry is shown by its name, as the desktop's menus show it.
    QString title = QFileInfo(path).fileName();
    // The entry's id is the file name without its last suffix: "org.example.Editor.desktop" gives
    // "org.example.Editor". If the entry can't be read or has no name, the file name stays as the
    // title.
    if (path.endsWith(u".desktop"_s)) {
        if (const auto entry = Platform::DesktopEntry::read(path, QFileInfo(path).completeBaseName());
            entry && !entry->name.isEmpty())
            title = entry->name;
    }
    auto* name = new QLabel(title);
    // Plain text keeps a name or path containing markup characters from being rendered as rich
    // text.
    name->setTextFormat(Qt::PlainText);
    auto* full = new QLabel(path);
    full->setTextFormat(Qt::PlainText);
    QFont small = full->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    full->setFont(small);
    QPalette palette = full->palette();
    palette.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette));
    full->setPalette(palette);
    texts->addWidget(name);
    texts->addWidget(full);
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

TrackFileList::TrackFileList(Toolcrate::Binding<Files> files, PanelSetup panel, IconService* icons, QWidget* parent)
    : QFrame(parent), m_files(std::move(files)), m_panel(std::move(panel)), m_icons(icons), m_list(new QListWidget),
      m_remove(new QToolButton)
{
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    m_list->setFixedHeight(200);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list and its viewport refuse drops so that drag events pass up to this frame, where the
    // handlers below deal with them.
    m_list->setAcceptDrops(false);
    m_list->viewport()->setAcceptDrops(false);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_selected = Preference::TrackFile{item->data(fileRole).toUrl()};
        m_remove->setEnabled(true);
    });

    auto* add = new QToolButton;
    add->setObjectName(u"add"_s);
    add->setIcon(Toolcrate::Symbol::icon(u"plus"));
    add->setText(u"+"_s);
    add->setAccessibleName(qtTrId("trackFileList.add"));
    add->setToolTip(qtTrId("trackFileList.add"));
    add->setAutoRaise(true);
    m_remove->setObjectName(u"remove"_s);
    m_remove->setIcon(Toolcrate::Symbol::icon(u"minus"));
    m_remove->setText(u"−"_s);
    m_remove->setAccessibleName(qtTrId("trackFileList.remove"));
    m_remove->setToolTip(qtTrId("trackFileList.remove"));
    m_remove->setAutoRaise(true);
    m_remove->setEnabled(false);
    connect(add, &QToolButton::clicked, this, &TrackFileList::openPanel);
    connect(m_remove, &QToolButton::clicked, this, &TrackFileList::removeSelected);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 0, 2, 2);
    bar->setSpacing(0);
    bar->addWidget(add);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    bar->addWidget(divider);
    bar->addWidget(m_remove);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(m_list);
    layout->addLayout(bar);
    reload();
}

// Starts in the first application directory that exists and holds at least one .desktop file. If
// the first is missing and the second is empty, the third is tried; when none qualifies, the
// dialog opens in the home directory.
void TrackFileList::configureAppPanel(QFileDialog& panel)
{
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setNameFilters({qtTrId("trackFileList.applications"), qtTrId("trackFileList.executables") + u" (*)"_s});
    // Installed entries are where applications are found here; a program can be chosen too.
    for (const QString& dir : Platform::DesktopEntry::defaultApplicationDirs()) {
        if (QDir(dir).exists() && !QDir(dir).entryList({u"*.desktop"_s}, QDir::Files).isEmpty()) {
            panel.setDirectory(dir);
            return;
        }
    }
    panel.setDirectory(QDir::homePath());
}

// Duplicates are found by exact URL equality, so two different spellings of one path count as two
// files.
void TrackFileList::addFile(const QUrl& url)
{
    Files files = m_files.get();
    if (std::any_of(files.cbegin(), files.cend(), [&](const Preference::TrackFile& file) { return file.url == url; }))
        return;
    files.push_back({url});
    m_files.set(std::move(files));
    // If writing the binding has already led to a reload, m_shown equals the list and this call
    // stops early.
    reload();
}

// The remembered file is kept after the removal, so the button stays enabled; another press finds
// no match and changes nothing. If the same file is added again, reload selects its row.
void TrackFileList::removeSelected()
{
    if (!m_selected)
        return;
    Files files = m_files.get();
    const auto found = std::find(files.begin(), files.end(), *m_selected);
    if (found == files.end())
        return;
    files.erase(found);
    m_files.set(std::move(files));
    reload();
}

void TrackFileList::setListName(const QString& name)
{
    m_list->setAccessibleName(name);
}

void TrackFileList::reload()
{
    const Files files = m_files.get();
    m_remove->setEnabled(m_selected.has_value());
    // m_shown is empty before the first call, so even an empty list goes through one build. Later
    // calls with an unchanged list keep the rows and the scroll position.
    if (m_shown == files)
        return;
    m_shown = files;
    m_list->clear();
    for (const Preference::TrackFile& file : files) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(fileRole, file.url);
        QLabel* icon = nullptr;
        QWidget* row = rowView(file.url, icon);
        // The list doesn't take an item's height from its widget, so the row's own size has to be
        // passed on.
        item->setSizeHint(row->sizeHint());
        item->setData(Qt::AccessibleTextRole, file.url.toLocalFile());
        m_list->setItemWidget(item, row);
        if (m_selected && *m_selected == file)
            item->setSelected(true);
        // Icons come after the list is built, so opening the pane never waits on the icon theme.
        QTimer::singleShot(0, icon, [icon, icons = m_icons, url = file.url] {
            if (!icons)
                return;
            const QIcon found = icons->icon(url);
            icon->setPixmap((found.isNull() ? Toolcrate::Symbol::icon(u"app") : found).pixmap(30, 30));
        });
    }
    m_remove->setEnabled(m_selected.has_value());
}

// The dialog is opened without blocking: open returns at once, and the chosen files arrive later
// through accepted. The dialog deletes itself on closing, so each press makes a new one and runs
// the set-up on it again.
void TrackFileList::openPanel()
{
    auto* panel = new QFileDialog(window());
    panel->setObjectName(u"trackFilePanel"_s);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    if (m_panel)
        m_panel(*panel);
    QPointer<TrackFileList> self(this);
    connect(panel, &QFileDialog::accepted, this, [self, panel] {
        if (!self)
            return;
        for (const QUrl& url : panel->selectedUrls())
            self->addFile(url);
    });
    panel->open();
}

// Switches the frame between a width of 2 in the accent colour and a width of 1 in the separator
// colour. Entering with a drag turns it on; leaving and dropping both turn it off.
void TrackFileList::setDropTarget(bool on)
{
    m_isDrop = on;
    QPalette palette = this->palette();
    setLineWidth(on ? 2 : 1);
    setFrameShadow(on ? QFrame::Plain : QFrame::Sunken);
    palette.setColor(QPalette::WindowText, on ? Toolcrate::Color::accent() : Toolcrate::Color::separator());
    setPalette(palette);
}

// Checks only that the drag carries URLs; whether one of them is a local file is decided at the
// drop. A drag without URLs is not accepted, so the frame isn't highlighted.
void TrackFileList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    setDropTarget(true);
    event->acceptProposedAction();
}

void TrackFileList::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTarget(false);
    QFrame::dragLeaveEvent(event);
}

void TrackFileList::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the highlight has to be cleared here, before
    // any early return.
    setDropTarget(false);
    // Only the first file of a drop is read; the panel's restrictions do not apply to drops.
    const QList<QUrl> urls = event->mimeData()->urls();
    // Remote URLs are skipped rather than ending the search: a drop of a web link, then /a, then
    // /b adds only /a. With no local file the drop is left unaccepted.
    const auto first = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
    if (first == urls.cend())
        return;
    event->acceptProposedAction();
    addFile(*first);
}

} // namespace Clipnest
