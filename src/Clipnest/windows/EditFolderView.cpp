// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditFolderView.h"

#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/FolderLoader.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Builds the dialog that makes a new folder or edits a given one. The state being edited is the
// name field with m_icon and m_color: load fills it, the cells and the typing change it, and each
// change ends in refresh, which sets the preview, the checked cells and the save button from it.
// The loader hears of the changes in save alone, so cancelling drops them.
constexpr int cellWidth = 32;
constexpr int gridSpacing = 20;

/// One swatch: a disc of the colour with a ring around it while it is the chosen one.
class ColorCell final : public QAbstractButton
{
public:
    ColorCell(Folder::EnumColor color, QWidget* parent) : QAbstractButton(parent), m_color(color)
    {
        setCheckable(true);
        setToolTip(rawValue(color));
        setAccessibleName(rawValue(color));
        setFixedSize(cellWidth, cellWidth);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // In a cell 32 wide the ring's square starts at 3 and is 26 across; the disc below, 3
        // further in, is 20 across.
        const QRectF ring(QPointF((width() - 26) / 2.0, (height() - 26) / 2.0), QSizeF(26, 26));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Clipnest::color(m_color));
        painter.drawEllipse(ring.adjusted(3, 3, -3, -3));
        if (isChecked()) {
            painter.setPen(QPen(Toolcrate::Color::secondaryLabel(palette()), 1));
            painter.setBrush(Qt::NoBrush);
            // Half a unit in keeps the whole 1-wide line within the square.
            painter.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    Folder::EnumColor m_color;
};

/// One offered symbol, in the chosen colour while it is the chosen icon and in the secondary colour otherwise.
class IconCell final : public QAbstractButton
{
public:
    // The colour comes as a function, asked at each painting of a checked cell, so a new choice of
    // colour needs only a repaint.
    IconCell(QString symbol, std::function<QColor()> chosen, QWidget* parent)
        : QAbstractButton(parent), m_symbol(std::move(symbol)), m_chosen(std::move(chosen))
    {
        setCheckable(true);
        setObjectName(m_symbol);
        // "cup.and.saucer.fill" reads "Cup and saucer".
        QString spoken = m_symbol;
        if (spoken.endsWith(u".fill"))
            spoken.chop(5);
        spoken.replace(u'.', u' ');
        // An empty symbol, or one that was just the suffix, leaves no first letter to raise.
        if (!spoken.isEmpty())
            spoken[0] = spoken[0].toUpper();
        setAccessibleName(spoken);
        setFixedSize(cellWidth, cellWidth);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor tint = isChecked() ? m_chosen() : Toolcrate::Color::secondaryLabel(palette());
        // The picture is 28 across, which leaves 2 on each side of the 32-wide cell. The pixel
        // ratio is passed along so that it stays sharp on dense screens.
        const QRect square((width() - 28) / 2, (height() - 28) / 2, 28, 28);
        painter.drawPixmap(square, FolderIconView::pixmap(m_symbol, tint, 28, devicePixelRatioF()));
    }

private:
    QString m_symbol;
    std::function<QColor()> m_chosen;
};

QToolButton* headerButton(QStringView symbol, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(Toolcrate::Symbol::icon(symbol));
    button->setIconSize({14, 14});
    button->setFixedSize(28, 28);
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

QLabel* sectionHeader(const char* key, QWidget* parent)
{
    auto* label = new QLabel(qtTrId(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QGridLayout* cellGrid()
{
    // Made without a parent; the column layout takes ownership when the grid is added to it.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(gridSpacing);
    grid->setVerticalSpacing(gridSpacing);
    grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return grid;
}

} // namespace

// The optional folder decides the mode: with one the dialog edits it, without one it makes a new
// folder. The widgets are all built before load runs, because refresh touches the save button, the
// preview and the cells.
EditFolderView::EditFolderView(std::optional<Folder> folder, FolderLoader& folderLoader, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)), m_folderLoader(folderLoader)
{
    setObjectName(u"editFolderView"_s);
    setWindowTitle(qtTrId("collection"));
    setFixedSize(fixedSize);
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    m_cancel = headerButton(u"xmark", qtTrId("cancel"), this);
    m_save = headerButton(u"checkmark", qtTrId("save"), this);
    auto* title = new QLabel(qtTrId("collection"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(m_cancel);
    header->addWidget(title, 1);
    header->addWidget(m_save);
    root->addLayout(header);

    // Has no parent until the scroll area takes it over further down.
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);

    // The preview: the icon at 60 in a faint disc of its colour.
    m_previewDisc = new QWidget(form);
    m_previewDisc->setFixedSize(100, 100);
    auto* discLayout = new QVBoxLayout(m_previewDisc);
    discLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new FolderIconView(QString(), QColor(), 60, m_previewDisc);
    m_preview->setObjectName(u"preview"_s);
    discLayout->addWidget(m_preview, 0, Qt::AlignCenter);
    column->addWidget(m_previewDisc, 0, Qt::AlignHCenter);

    m_nameField = new QPlainTextEdit(form);
    m_nameField->setObjectName(u"name"_s);
    m_nameField->setAccessibleName(qtTrId("name"));
    m_nameField->setFixedWidth(200);
    // Room for two lines of the name: a line spacing of 17 gives a height of 50.
    m_nameField->setFixedHeight(m_nameField->fontMetrics().lineSpacing() * 2 + 16);
    // Tab moves on to the next control instead of typing a tab into the name.
    m_nameField->setTabChangesFocus(true);
    QTextOption centred = m_nameField->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    m_nameField->document()->setDefaultTextOption(centred);
    // Lets this dialog see Return before the field turns it into a new line.
    m_nameField->installEventFilter(this);
    column->addWidget(m_nameField, 0, Qt::AlignHCenter);

    column->addWidget(sectionHeader("Color", form));
    auto* colors = cellGrid();
    int index = 0;
    // The cells are appended in the order of sortedColorCases, and refresh pairs the two by index,
    // so both must keep that order.
    for (const Folder::EnumColor each : sortedColorCases()) {
        auto* cell = new ColorCell(each, form);
        connect(cell, &QAbstractButton::clicked, this, [this, each] { setColor(rawValue(each)); });
        // Fills row by row: the cell whose index equals the number of columns starts the second
        // row at column 0.
        colors->addWidget(cell, index / columns, index % columns);
        m_colorCells.append(cell);
        ++index;
    }
    column->addLayout(colors);

    column->addWidget(sectionHeader("Icon", form));
    auto* icons = cellGrid();
    index = 0;
    for (const QString& symbol : Folder::iconSymbols()) {
        // The cell reads the chosen colour through the dialog, which owns it by way of the form
        // and so outlives it.
        auto* cell = new IconCell(
            symbol, [this] { return chosenColor(); }, form);
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] { setIcon(symbol); });
        icons->addWidget(cell, index / columns, index % columns);
        // Kept in the order of iconSymbols, which refresh relies on in the same way as for the
        // colours.
        m_iconCells.append(cell);
        ++index;
    }
    column->addLayout(icons);
    column->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    root->addWidget(scroll, 1);

    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_save, &QToolButton::clicked, this, &EditFolderView::save);
    connect(m_nameField, &QPlainTextEdit::textChanged, this, &EditFolderView::refresh);

    load();
    m_nameField->setFocus();
}

bool EditFolderView::isValidName(const QString& name)
{
    // A name of blanks alone is refused. The trimming serves this test only; save passes the name
    // on as typed.
    return !name.trimmed().isEmpty();
}

QString EditFolderView::name() const
{
    return m_nameField->toPlainText();
}

void EditFolderView::setIcon(const QString& icon)
{
    m_icon = icon;
    refresh();
}

void EditFolderView::setColor(const QString& color)
{
    m_color = color;
    refresh();
}

QColor EditFolderView::chosenColor() const
{
    // A colour string that matches no known case falls back to the secondary label colour instead
    // of failing.
    const std::optional<Folder::EnumColor> chosen = enumColorFromRawValue(m_color);
    return chosen ? Clipnest::color(*chosen) : Toolcrate::Color::secondaryLabel(palette());
}

void EditFolderView::load()
{
    if (m_folder) {
        // This already fires textChanged, and with it a refresh, before the icon and colour are
        // set; the refresh at the end puts the view right.
        m_nameField->setPlainText(m_folder->name);
        m_icon = m_folder->icon;
        m_color = m_folder->color;
    } else {
        const QStringList& symbols = Folder::iconSymbols();
        // A new folder starts with a random symbol. The upper bound is exclusive, so the index is
        // in range, and an empty list is kept away from the draw.
        m_icon = symbols.isEmpty() ? QString() : symbols.at(QRandomGenerator::global()->bounded(symbols.size()));
        m_color = rawValue(Folder::EnumColor::blue);
    }
    refresh();
}

void EditFolderView::refresh()
{
    const bool valid = isValidName(name());
    m_save->setEnabled(valid);
    QColor accent = palette().color(QPalette::Highlight);
    // The button's fill shows whether saving is possible: strong for a valid name, faint for a
    // blank one.
    accent.setAlphaF(valid ? 0.8f : 0.2f);
    // The colour is written with its alpha; the plain form would drop it and the fill would come
    // out solid.
    m_save->setStyleSheet(u"QToolButton { background: %1; border-radius: 6px; }"_s.arg(accent.name(QColor::HexArgb)));
    QColor separator = Toolcrate::Color::separator();
    separator.setAlphaF(0.8f);
    m_cancel->setStyleSheet(
        u"QToolButton { background: %1; border-radius: 6px; }"_s.arg(separator.name(QColor::HexArgb)));

    const QColor chosen = chosenColor();
    m_preview->setSymbol(Folder::symbol(m_icon));
    m_preview->setColor(chosen);
    QColor faint = chosen;
    faint.setAlphaF(0.1f);
    // A radius of 50 on the 100-wide square makes it a circle.
    m_previewDisc->setStyleSheet(u"background: %1; border-radius: 50px;"_s.arg(faint.name(QColor::HexArgb)));

    const auto& cases = sortedColorCases();
    // At most the cell of the current colour ends up checked. Clicking the chosen cell unchecks it
    // first, as it is checkable, and this pass checks it again.
    for (int i = 0; i < m_colorCells.size(); ++i)
        m_colorCells[i]->setChecked(rawValue(cases[static_cast<size_t>(i)]) == m_color);
    const QStringList& symbols = Folder::iconSymbols();
    for (int i = 0; i < m_iconCells.size(); ++i) {
        // An icon outside the offered symbols leaves all cells unchecked, yet stays in m_icon and
        // is saved unless another is picked.
        m_iconCells[i]->setChecked(symbols.at(i) == m_icon);
        // When just the colour changes, the chosen cell stays checked and setChecked causes no
        // repaint, so it is asked for here.
        m_iconCells[i]->update();
    }
}

void EditFolderView::save()
{
    const QString typed = name();
    // Return calls save even while the button is disabled, so the name is tested here too; the
    // dialog then stays open.
    if (!isValidName(typed))
        return;
    if (m_folder) {
        // Working on a copy keeps the folder's id and its other fields, and changes just the three
        // edited here.
        Folder changed = *m_folder;
        changed.name = typed;
        changed.color = m_color;
        changed.icon = m_icon;
        m_folderLoader.update(changed);
    } else {
        m_folderLoader.add(typed, m_color, m_icon);
    }
    // The write lands on the store's queue; the lists follow when the loader publishes.
    accept();
}

bool EditFolderView::eventFilter(QObject* watched, QEvent* event)
{
    // Return saves, as a sheet's default action; Shift+Return starts a new line of the name.
    if (watched == m_nameField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter counts as Return.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            save();
            // Taking the event keeps the field from also adding a line break.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Clipnest
