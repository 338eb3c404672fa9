// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Binding.h"

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>

#include <optional>

class QColorDialog;

namespace Toolcrate
{

/// Lets the user choose an accent colour kept as hex text: a horizontally scrolling strip of two rows that
/// starts with a button opening the colour dialog and goes on with a round swatch per palette entry. A swatch
/// stores its own text as it is (lower case); a colour picked in the dialog is stored as six upper-case digits
/// without alpha. Showing the view writes nothing. Main thread; reads and writes through its owner's binding.
class AccentColorsView : public QScrollArea
{
    Q_OBJECT

public:
    /// One swatch: a 22-point disc in a 30-point square, ringed while it is the stored colour.
    class ColorCell : public QAbstractButton
    {
    public:
        ColorCell(QString hex, QWidget* parent = nullptr);
        const QString& hex() const { return m_hex; }
        bool isSelected() const { return m_isSelected; }
        void setSelected(bool isSelected);
        QSize sizeHint() const override { return {30, 30}; }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QString m_hex;
        bool m_isSelected = false;
    };

    explicit AccentColorsView(Binding<std::optional<QString>> hex, QWidget* parent = nullptr);

    const QList<ColorCell*>& cells() const { return m_cells; }
    QAbstractButton* pickerButton() const { return m_picker; }
    /// What a colour chosen in the dialog does.
    void pickColor(const QColor& color);
    /// Marks the swatch of the stored text again, after its owner changed it.
    void refresh();

private:
    void openPicker();

    Binding<std::optional<QString>> m_hex;
    QAbstractButton* m_picker = nullptr;
    QList<ColorCell*> m_cells;
};

} // namespace Toolcrate
