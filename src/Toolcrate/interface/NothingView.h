// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace Toolcrate
{

/// An empty-state block: a symbol in the secondary colour above a title and an optional subtitle, centred,
/// as large as its content. The texts are shown as given: the caller passes them through the catalogue. Main
/// thread only.
class NothingView : public QWidget
{
    Q_OBJECT

public:
    NothingView(const QString& title, const std::optional<QString>& subtitle, QString symbol,
                QWidget* parent = nullptr);

    QString title() const;
    std::optional<QString> subtitle() const;
    QString symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSecondary();

    QString m_symbol;
    QLabel* m_image;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
};

} // namespace Toolcrate
