// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace Clipnest
{

/// The empty-state block of the program's lists: the "nothing" picture above a localised title in the
/// secondary colour, centred in all the room it is given. Main thread only.
class NothingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int imageSize = 50;

    /// `titleKey` is a localisation key; a key without text shows the key.
    explicit NothingView(const char* titleKey, QWidget* parent = nullptr);

    QString title() const;

private:
    QLabel* m_title;
};

} // namespace Clipnest
