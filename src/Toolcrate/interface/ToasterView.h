// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Toaster.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace Toolcrate
{

/// The overlay that shows a `Toaster`'s toast over the whole of its parent widget: a banner placed by its
/// alignment, at most 400 px wide, or a centred progress indicator. It lets every click through to the
/// parent and follows the parent's size. Main thread only.
class ToasterView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumBannerWidth = 400;
    static constexpr int titleLineLimit = 10;

    ToasterView(Toaster& toaster, QWidget* parent);

    /// The widget now on screen (banner or progress), or null when no toast is shown.
    QWidget* toastWidget() const { return m_toastWidget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void place();

    QPointer<Toaster> m_toaster;
    QWidget* m_toastWidget = nullptr;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

/// Installs a toast overlay on a window's root widget and returns it (owned by `root`).
ToasterView* useToast(QWidget* root, Toaster& toaster);

} // namespace Toolcrate
