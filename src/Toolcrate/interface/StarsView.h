// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <optional>

namespace Toolcrate
{

/// A rating row: `total` outline stars with filled ones drawn over the leading `value / total` of the row's
/// width, gaps included, so 3.5 of 5 fills the leading 70 %. Both rows take the widget's text colour. Nothing
/// is drawn for no stars. Main thread.
class StarsView : public QWidget
{
    Q_OBJECT

public:
    /// Without a spacing the style's layout spacing is used.
    StarsView(double value, int total, std::optional<int> spacing = std::nullopt, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    int total() const { return m_total; }
    int starSize() const;
    int spacing() const;
    /// The width the filled row shows, clamped to the row.
    double filledWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value;
    int m_total;
    std::optional<int> m_spacing;
};

} // namespace Toolcrate
