// SPDX-License-Identifier: GPL-3.0-or-later
#include "CollectionStrip.h"

#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/windows/FolderChip.h"
#include "Toolcrate/interface/Symbol.h"

#include <QBoxLayout>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Shows one chip per folder in a row that scrolls sideways, with the manage button after the last.
// The button and the row widget are made once here, while the chips are thrown away and made anew
// by rebuild when the loader reports a change or the naming switches. A new selection of a folder
// slides its chip towards the middle. The button and the chips end in the same manageRequested
// signal.
CollectionStrip::CollectionStrip(FolderLoader& folders, ClipListState& listState, QWidget* parent)
    : QScrollArea(parent), m_folders(folders), m_listState(listState)
{
    setObjectName(u"collectionStrip"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(manageSize);
    viewport()->setAutoFillBackground(false);

    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(chipSpacing);
    m_manage = new QToolButton(m_row);
    m_manage->setObjectName(u"manageCollection"_s);
    m_manage->setAutoRaise(true);
    m_manage->setFixedSize(manageSize, manageSize);
    m_manage->setIcon(Toolcrate::Symbol::icon(u"ellipsis"));
    m_manage->setToolTip(qtTrId("manageCollection"));
    m_manage->setAccessibleName(m_manage->toolTip());
    connect(m_manage, &QToolButton::clicked, this, &CollectionStrip::manageRequested);
    // The row's layout is already set by now, as the scroll area needs it to be; from here the
    // area owns the row.
    setWidget(m_row);

    connect(&m_folders, &FolderLoader::foldersChanged, this, &CollectionStrip::rebuild);
    connect(&m_listState.sideWindowState(), &SideWindowState::selectionChanged, this,
            &CollectionStrip::followSelection);
    rebuild();
}

void CollectionStrip::setNamed(bool named)
{
    if (named == m_named)
        return;
    m_named = named;
    rebuild();
}

QSize CollectionStrip::sizeHint() const
{
    return {m_layout->sizeHint().width(), manageSize};
}

QSize CollectionStrip::minimumSizeHint() const
{
    return {manageSize, manageSize};
}

void CollectionStrip::rebuild()
{
    // Deleting a chip also takes its entry out of the layout, so the loop below meets just the
    // button and the stretch.
    for (FolderChip* chip : std::as_const(m_chips))
        delete chip;
    m_chips.clear();
    // The manage button and the stretch come back after the new chips.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // The button is used again and must survive. The stretch has no widget, and deleting null
        // does nothing.
        if (item->widget() != m_manage)
            delete item->widget();
        delete item;
    }
    for (const Folder& folder : m_folders.folders()) {
        auto* chip = new FolderChip(folder, m_listState, m_named, m_row);
        connect(chip, &FolderChip::manageRequested, this, &CollectionStrip::manageRequested);
        m_layout->addWidget(chip);
        m_chips.append(chip);
    }
    m_layout->addWidget(m_manage);
    // The chips keep to the start; room left over stays after them.
    m_layout->addStretch();
    // The size hint's width comes from the row's layout, so the parent layout has to ask for it
    // again.
    updateGeometry();
}

void CollectionStrip::followSelection()
{
    const Folder* folder = m_listState.sideWindowState().selection().folderValue();
    if (!folder)
        return;
    const auto chip = std::find_if(m_chips.begin(), m_chips.end(),
                                   [folder](const FolderChip* each) { return each->folder().id == folder->id; });
    if (chip == m_chips.end())
        return;
    // Chips made a moment ago may have no final position yet; laying out now makes the centre read
    // below correct.
    m_row->layout()->activate();
    QScrollBar* bar = horizontalScrollBar();
    // A chip centred at 300 in a viewport 200 wide gives 200. One centred at 50 gives -50, which
    // the clamp raises to the bar's minimum.
    const int centred = (*chip)->geometry().center().x() - viewport()->width() / 2;
    const int target = std::clamp(centred, bar->minimum(), bar->maximum());
    if (m_scroll)
        m_scroll->stop();
    // With no start value set, the slide begins wherever the bar is now, even halfway through a
    // stopped one. The animation deletes itself at its end, which clears the QPointer.
    m_scroll = new QPropertyAnimation(bar, "value", this);
    m_scroll->setDuration(200);
    m_scroll->setEndValue(target);
    m_scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Clipnest
