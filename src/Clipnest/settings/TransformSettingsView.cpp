// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransformSettingsView.h"

#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/EditTransformView.h"
#include "Clipnest/settings/Route.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Lists the transforms held by the manager and turns clicks, keys and drags into edits of that
// list. The manager is the one source: each edit takes a copy, changes it and hands it back
// through setTransforms, and transformsChanged then makes reload rebuild the rows. Rows are tied
// to transforms by the id stored under this role, so actions still find their target after a
// reorder. New and edited transforms pass through a window-modal sheet and reach the list only
// when it saves.
constexpr int idRole = Qt::UserRole + 1;

/// One transform: its name as stored, the menu while the pointer is over the row, the dot while it is on.
class TransformRow : public QWidget
{
public:
    // The row is a snapshot: name and dot are fixed here, and a change shows up when reload builds
    // a new row. Both menu entries only report an action; the view does the work.
    TransformRow(const Transform& transform, std::function<void(TransformSettingsView::Action)> onAction)
    {
        setObjectName(u"transformRow"_s);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(30);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 0);
        auto* name = new QLabel(transform.name);
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(name, 1);
        m_menuButton = new QToolButton;
        m_menuButton->setObjectName(u"rowMenu"_s);
        m_menuButton->setIcon(Toolcrate::Symbol::icon(u"ellipsis"));
        m_menuButton->setAccessibleName(qtTrId("transform.more"));
        m_menuButton->setAutoRaise(true);
        m_menuButton->setPopupMode(QToolButton::InstantPopup);
        m_menuButton->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
        auto* menu = new QMenu(m_menuButton);
        menu->addAction(Toolcrate::Symbol::icon(u"pencil"), qtTrId("edit"),
                        [onAction] { onAction(TransformSettingsView::Action::edit); });
        menu->addSeparator();
        QAction* remove = menu->addAction(Toolcrate::Symbol::icon(u"trash"), qtTrId("delete"),
                                          [onAction] { onAction(TransformSettingsView::Action::remove); });
        remove->setObjectName(u"delete"_s);
        m_menuButton->setMenu(menu);
        m_menuButton->setVisible(false);
        layout->addWidget(m_menuButton);
        if (transform.activated) {
            auto* dot = new QLabel;
            dot->setObjectName(u"activeDot"_s);
            // The pixmap is sized in device pixels while the painting uses logical ones. At a
            // ratio of 2 it is 16 by 16 pixels, and the 8 by 8 ellipse still fills it sharply.
            QPixmap pixmap(8 * devicePixelRatio(), 8 * devicePixelRatio());
            pixmap.setDevicePixelRatio(devicePixelRatio());
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Toolcrate::Color::systemGreen());
            painter.drawEllipse(QRectF(0, 0, 8, 8));
            // Painting has to be finished before the pixmap is handed to the label.
            painter.end();
            dot->setPixmap(pixmap);
            layout->addWidget(dot);
        }
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        m_menuButton->setVisible(true);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        // The open menu takes the pointer; the button stays until the menu closes.
        if (!m_menuButton->menu()->isVisible())
            m_menuButton->setVisible(false);
        QWidget::leaveEvent(event);
    }

private:
    QToolButton* m_menuButton = nullptr;
};

} // namespace

TransformSettingsView::TransformSettingsView(TransformManager& manager, const TransformService* service,
                                             QWidget* parent)
    : QWidget(parent), m_manager(manager), m_service(service), m_list(new QListWidget)
{
    auto* add = new QToolButton;
    add->setObjectName(u"addTransform"_s);
    add->setIcon(Toolcrate::Symbol::icon(u"plus"));
    add->setAccessibleName(qtTrId("transform.add"));
    add->setToolTip(qtTrId("transform.add"));
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this, [this] { this->add(); });
    auto* header = new QHBoxLayout;
    header->addStretch();
    header->addWidget(add);

    m_list->setObjectName(u"transforms"_s);
    m_list->setAlternatingRowColors(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(routeTitle(Route::settingsTransforms));
    // Keys pressed in the list come to eventFilter first, ahead of the list's own handling.
    m_list->installEventFilter(this);
    m_list->setStyleSheet(u"QListWidget#transforms { border: 1px solid %1; border-radius: 8px; }"_s.arg(
        Toolcrate::Color::systemGray3().name(QColor::HexArgb)));
    // A drag moves the rows in the view; the list follows, and the view is rebuilt from it.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int row) {
                if (m_moving)
                    return;
                // Qt gives the moved rows as an inclusive range, and `row` as the position they go
                // in front of, counted before the move. Both are passed to move unchanged.
                QList<int> rows;
                for (int at = start; at <= end; ++at)
                    rows.append(at);
                // Queued, because the signal arrives while the model is still in the middle of its
                // move, and move ends in a reload that clears that model.
                QMetaObject::invokeMethod(
                    this, [this, rows, row] { move(rows, row); }, Qt::QueuedConnection);
            });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { act(item->data(idRole).toUuid(), Action::edit); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    connect(&m_manager, &TransformManager::transformsChanged, this, &TransformSettingsView::reload);
    reload();
}

// The starting script of a new transform. It returns the clip's text unchanged, so it works as it
// stands.
QString TransformSettingsView::templateScript()
{
    return u"/**\n"
           " * Transforms a given clip by extracting and returning its text content.\n"
           " * \n"
           " * @param {Object} clip - The clip object, which has a `text` property.\n"
           " * @returns {string} - The text content of the clip.\n"
           " */\n"
           "function transform(clip) {\n"
           "    return clip.text;\n"
           "}"_s;
}

// Rebuilds all rows from the manager's list and makes the same transform current again by its id.
// If that transform is gone, or nothing was current, no row is chosen.
void TransformSettingsView::reload()
{
    const QUuid current = m_list->currentItem() ? m_list->currentItem()->data(idRole).toUuid() : QUuid();
    // While this is set, the rowsMoved handler ignores what the rebuild does to the model, so a
    // rebuild can't be taken for a drag.
    m_moving = true;
    m_list->clear();
    for (const Transform& transform : m_manager.transforms()) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(idRole, transform.id);
        item->setData(Qt::AccessibleTextRole, transform.name);
        item->setSizeHint({0, 30});
        // Items are draggable but not drop targets themselves, so a dragged row lands between two
        // others and not on top of one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        const QUuid id = transform.id;
        // The callback holds the id and not the row number, which would go stale after a reorder.
        m_list->setItemWidget(item, new TransformRow(transform, [this, id](Action action) { act(id, action); }));
        if (id == current)
            m_list->setCurrentItem(item);
    }
    m_moving = false;
}

// Removal takes effect at once; editing opens a sheet and returns, and the change follows when the
// sheet saves. An id that is no longer listed opens nothing.
void TransformSettingsView::act(const QUuid& id, Action action)
{
    std::vector<Transform> transforms = m_manager.transforms();
    if (action == Action::remove) {
        // No confirmation: a built-in goes like any other, and the defaults come back only with an empty list.
        std::erase_if(transforms, [&](const Transform& transform) { return transform.id == id; });
        m_manager.setTransforms(std::move(transforms));
        return;
    }
    const auto found = std::find_if(transforms.cbegin(), transforms.cend(),
                                    [&](const Transform& transform) { return transform.id == id; });
    if (found == transforms.cend())
        return;
    present(*found, [this](Transform saved) {
        // The list is read again at saving time, because it may have changed while the sheet was
        // open. Writing back the copy taken above would undo those changes.
        std::vector<Transform> list = m_manager.transforms();
        // Saving one that was deleted meanwhile changes nothing.
        const auto at = std::find_if(list.begin(), list.end(), [&](const Transform& t) { return t.id == saved.id; });
        if (at == list.end())
            return;
        *at = std::move(saved);
        m_manager.setTransforms(std::move(list));
    });
}

// The new transform gets its id here but joins the end of the list only on saving, so closing the
// sheet without saving leaves no trace. If a sheet is already open, the fresh transform is dropped
// and the open sheet is returned.
EditTransformView* TransformSettingsView::add()
{
    Transform fresh;
    fresh.id = QUuid::createUuid();
    fresh.script = templateScript();
    present(std::move(fresh), [this](Transform saved) {
        std::vector<Transform> list = m_manager.transforms();
        list.push_back(std::move(saved));
        m_manager.setTransforms(std::move(list));
    });
    return m_sheet;
}

// One sheet at a time: a request made while another is open is ignored. The sheet is modal to the
// window, doesn't block the caller, and deletes itself on closing.
void TransformSettingsView::present(Transform transform, std::function<void(Transform)> onSave)
{
    if (m_sheet)
        return;
    m_sheet = new EditTransformView(std::move(transform), std::move(onSave), m_service, window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->open();
}

// Moves the given rows, in list order, in front of `destination`, which counts positions before
// anything is taken out. With A B C D, moving row 0 to 3 leaves B C D, lowers the target to 2 and
// gives B C A D. Moving row 3 to 1 needs no lowering and gives A D B C.
void TransformSettingsView::move(QList<int> rows, int destination)
{
    std::vector<Transform> transforms = m_manager.transforms();
    std::sort(rows.begin(), rows.end());
    std::vector<Transform> moved;
    std::vector<Transform> rest;
    int before = destination;
    for (int at = 0; at < int(transforms.size()); ++at) {
        if (rows.contains(at)) {
            moved.push_back(transforms[at]);
            // Each moved row that stood above the target shifts it up by one, since that row is
            // missing from `rest`.
            if (at < destination)
                --before;
        } else {
            rest.push_back(transforms[at]);
        }
    }
    // Catches moves past either end. Alt+Up on the first row asks for -1 and gets 0; Alt+Down on
    // the last of four asks for 5, which drops to 4 and is held at 3.
    before = std::clamp(before, 0, int(rest.size()));
    rest.insert(rest.begin() + before, moved.begin(), moved.end());
    // An unchanged order is not written to the manager, but the rows are still rebuilt so that the
    // view matches the list.
    if (rest == transforms) {
        reload();
        return;
    }
    m_manager.setTransforms(std::move(rest));
}

// Modifiers are compared exactly, so Shift+Delete, for instance, goes on to the list. Returning
// true keeps the list from also acting on a key handled here.
bool TransformSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_list->currentRow();
        if (row >= 0 && key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // Down adds 2 because the destination is counted with the row still in place: row 1
            // asks for 3, which becomes 2 once it is taken out. Adding 1 would put it back where
            // it was.
            move({row}, key->key() == Qt::Key_Up ? row - 1 : row + 2);
            return true;
        }
        if (row >= 0 && key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
            act(m_list->currentItem()->data(idRole).toUuid(), Action::remove);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Clipnest
