// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"

#include <QWidget>

class QLabel;

namespace Clipnest
{

/// The preview of a clip of raw data: a database symbol above the byte count, centred. Main thread only.
class ItemVisualOtherView : public QWidget
{
    Q_OBJECT

public:
    explicit ItemVisualOtherView(const ItemContent::Other& other, QWidget* parent = nullptr);

    QString sizeText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();

    QLabel* m_symbol;
    QLabel* m_size;
};

} // namespace Clipnest
