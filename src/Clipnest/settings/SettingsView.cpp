// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SettingsView.h"

#include "Clipnest/settings/RouteView.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/SettingsPaneRegistry.h"
#include "Toolcrate/interface/NothingView.h"
#include "Toolcrate/interface/Symbol.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Shows the settings as a sidebar of routes beside the pane of the selected one. The sidebar is
// filled once from the pane registry, and a selection in it is only reported to the manager, whose
// `routeChanged` signal then leads through `follow` to `showPane`. A route set from elsewhere
// takes the same path, so the manager's route is the single source for both halves. One pane
// exists at a time and is rebuilt when its route is shown again.
constexpr int tileSide = 24;

/// A rounded square in the row's colour carrying its symbol in white.
QIcon symbolTile(const QString& symbol, const QColor& color, qreal ratio)
{
    QPixmap tile(QSize(tileSide, tileSide) * ratio);
    // Lets the painter work in logical units: at a ratio of 2 the pixmap has 48 by 48 pixels, yet
    // the drawing below still spans 24 by 24, with a glyph of 24 - 2 * 4 = 16.
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, tileSide, tileSide), 6, 6);
    painter.fillPath(shape, color);
    constexpr int inset = 4;
    const QPixmap glyph = Toolcrate::Symbol::image(symbol, tileSide - 2 * inset, Qt::white, ratio);
    painter.drawPixmap(QPoint(inset, inset), glyph);
    painter.end();
    return QIcon(tile);
}

/// Keeps a secondary row's title in line with the titles beside the tiles.
QIcon indent(qreal ratio)
{
    QPixmap blank(QSize(tileSide, tileSide) * ratio);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

/// The sidebar's list with room around its rows. Margins rather than a style sheet's padding: a style sheet
/// fixes the list's colours when it is polished, so a later switch of appearance would leave it light.
class PaddedList : public QListWidget
{
public:
    // `setViewportMargins` is protected, hence the subclass.
    explicit PaddedList(QWidget* parent) : QListWidget(parent) { setViewportMargins(6, 8, 6, 8); }
};

} // namespace

SettingsView::SettingsView(SettingsManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_sidebar(new PaddedList(this))
{
    setObjectName(u"settingsView"_s);
    setMinimumHeight(minimumHeight);
    setMaximumHeight(maximumHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_sidebar->setObjectName(u"settingsSidebar"_s);
    m_sidebar->setFixedWidth(sidebarWidth);
    m_sidebar->setIconSize({tileSide, tileSide});
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sidebar->setBackgroundRole(QPalette::Base);
    m_sidebar->setAutoFillBackground(true);
    m_sidebar->setAccessibleName(qtTrId("settings"));
    // Filled before the signals are connected and before `follow` looks up its row.
    fillSidebar();
    layout->addWidget(m_sidebar);

    auto* detail = new QWidget(this);
    detail->setObjectName(u"settingsDetail"_s);
    detail->setMinimumWidth(detailWidth);
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detail, 1);

    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_sidebar->selectedItems();
        if (selected.isEmpty())
            m_manager.setRoute(std::nullopt);
        else
            m_manager.setRoute(selected.first()->data(routeRole).value<Route>());
    });
    connect(&m_manager, &SettingsManager::routeChanged, this, &SettingsView::follow);
    // The manager already has a route by now and will not announce it again, so the first pane is
    // shown by hand.
    follow(m_manager.route());
}

QListWidgetItem* SettingsView::row(Route route) const
{
    for (int i = 0; i < m_sidebar->count(); ++i) {
        QListWidgetItem* item = m_sidebar->item(i);
        // Gap items carry no route, so they are skipped by their flags before their data is read.
        if (item->flags() != Qt::NoItemFlags && item->data(routeRole).value<Route>() == route)
            return item;
    }
    return nullptr;
}

void SettingsView::fillSidebar()
{
    const qreal ratio = devicePixelRatioF();
    // Empty until the first entry, so no gap is put above the first row.
    std::optional<int> section;
    for (const SettingsPane& entry : SettingsPaneRegistry::panes()) {
        if (section && *section != entry.section) {
            // The gap between two sections; the keys pass over it.
            auto* gap = new QListWidgetItem(m_sidebar);
            gap->setFlags(Qt::NoItemFlags);
            gap->setSizeHint({0, 12});
        }
        section = entry.section;
        auto* item = new QListWidgetItem(qtTrId(entry.sidebarTitle), m_sidebar);
        item->setData(routeRole, QVariant::fromValue(entry.route));
        item->setIcon(entry.symbol.isEmpty() ? indent(ratio) : symbolTile(entry.symbol, entry.color(), ratio));
        item->setSizeHint({0, tileSide + 8});
    }
}

void SettingsView::follow(std::optional<Route> route)
{
    {
        // Without this, `clearSelection` would report an empty selection and set the manager's
        // route to none in the middle of a route change.
        const QSignalBlocker quiet(m_sidebar);
        m_sidebar->clearSelection();
        if (route) {
            QListWidgetItem* item = row(*route);
            item->setSelected(true);
            m_sidebar->setCurrentItem(item);
        }
    }
    m_sidebar->viewport()->update();
    // No route shows the general pane, so going from general to none keeps the existing pane.
    const Route shown = route.value_or(Route::settingsGeneral);
    if (!m_pane || shown != m_shown)
        showPane(shown);
}

void SettingsView::showPane(Route route)
{
    // Built with this view as parent; adding it to the layout below moves it under the detail
    // widget.
    QWidget* pane = RouteView::build(route, m_manager.services(), this);
    // The old pane goes with everything it held.
    delete m_pane;
    m_pane = pane;
    m_shown = route;
    // The empty state keeps its own size in the middle, while a real pane fills the area.
    if (qobject_cast<Toolcrate::NothingView*>(pane))
        m_detail->addWidget(pane, 1, Qt::AlignCenter);
    else
        m_detail->addWidget(pane, 1);
    pane->show();
}

} // namespace Clipnest
