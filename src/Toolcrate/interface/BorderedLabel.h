// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace Toolcrate
{

/// A label of a title, an optional subtitle under it and an icon on a coloured 24 px tile before them. It takes
/// all the width it is offered, content at the leading edge. Its texts are shown as given: the caller passes
/// them through the catalogue. Main thread only.
class BorderedLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSize = 24;

    BorderedLabel(const QString& title, const std::optional<QString>& subtitle, const QIcon& icon, const QColor& color,
                  QWidget* parent = nullptr);
    /// The icon is the symbol of that name, from the kit's symbol table.
    BorderedLabel(const QString& title, const std::optional<QString>& subtitle, QStringView symbol, const QColor& color,
                  QWidget* parent = nullptr);

    QString title() const;
    std::optional<QString> subtitle() const;
    QColor color() const { return m_color; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSubtitle();

    QColor m_color;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
};

} // namespace Toolcrate
