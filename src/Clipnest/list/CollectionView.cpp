// SPDX-License-Identifier: GPL-3.0-or-later
#include "CollectionView.h"

#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/ItemsHolder.h"
#include "Clipnest/list/ListKeyFilter.h"

namespace Clipnest
{

CollectionView::CollectionView(ListDisplay display, ItemsHolder& holder, ClipPictures pictures, QWidget* parent)
    : QListView(parent), m_display(display), m_model(new ClipListModel(this)),
      m_delegate(new ClipCellDelegate(display, this)),
      m_controller(new CollectionViewController(&holder, *this, *m_model, this))
{
    using namespace LayoutMetrics;
    m_model->setPictures(std::move(pictures), ClipCellDelegate::pictureSize(display));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSpacing(LayoutMetrics::spacing / 2);
    // Cells paint their own rounded box; the style's row background would show behind the corners.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    switch (display) {
    case ListDisplay::vertical:
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(0, edgeInset - LayoutMetrics::spacing / 2, 0, edgeInset - LayoutMetrics::spacing / 2);
        break;
    case ListDisplay::horizontal:
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setUniformItemSizes(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(edgeInset - LayoutMetrics::spacing / 2, 0, edgeInset - LayoutMetrics::spacing / 2, 0);
        break;
    case ListDisplay::grid:
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(edgeInset - LayoutMetrics::spacing / 2, edgeInset - LayoutMetrics::spacing / 2, 0, 0);
        break;
    }

    holder.setController(m_controller);
    // The list's commands come before the view's own keys; the arrows reach both.
    installEventFilter(new ListKeyFilter(&holder, this));
    connect(&holder, &ListItems::itemsChanged, m_controller, &CollectionViewController::apply);
    m_controller->apply();
}

CollectionView::~CollectionView() = default;

} // namespace Clipnest
