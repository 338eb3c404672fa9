// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace Toolcrate
{

/// Holds the one transient message ("toast") shown over a window: a banner or a progress indicator. A toast
/// goes away by itself 3 s after the latest `show`; a newer toast replaces the one on screen. Main thread only.
class Toaster : public QObject, public Platform::ServiceSlot<Toaster>
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds hideDelay{3000};

    struct Banner
    {
        explicit Banner(QString title, std::optional<QString> subtitle = std::nullopt, QIcon image = {},
                        QColor color = {}, Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter)
            : title(std::move(title)), subtitle(std::move(subtitle)), image(std::move(image)), color(std::move(color)),
              alignment(alignment)
        {}

        QString title;
        std::optional<QString> subtitle;
        /// No icon (and no room kept for one) when null.
        QIcon image;
        QColor color;
        Qt::Alignment alignment;

        friend bool operator==(const Banner& a, const Banner& b)
        {
            return a.title == b.title && a.subtitle == b.subtitle && sameImage(a.image, b.image) &&
                   a.color == b.color && a.alignment == b.alignment;
        }

    private:
        /// Each lookup of a theme icon makes a new icon; one of the same name is the same image.
        static bool sameImage(const QIcon& a, const QIcon& b)
        {
            if (!a.name().isEmpty() || !b.name().isEmpty())
                return a.name() == b.name();
            return a.cacheKey() == b.cacheKey();
        }
    };

    struct Progress
    {
        std::optional<QString> title;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    using Toast = std::variant<Banner, Progress>;

    explicit Toaster(QObject* parent = nullptr);

    const std::optional<Toast>& toast() const { return m_toast; }
    /// Puts `toast` on screen on the next turn of the main loop and restarts the hide delay from now.
    void show(const Toast& toast);

signals:
    void toastChanged();

private:
    void setToast(std::optional<Toast> toast);

    std::optional<Toast> m_toast;
    Debouncer m_debouncer;
};

} // namespace Toolcrate
