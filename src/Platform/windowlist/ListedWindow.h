// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace Platform
{

/// One window as the window list describes it, read from a dictionary with the keys "alpha",
/// "bounds" (a map of "X", "Y", "Width", "Height"), "isOnscreen", "layer",
/// "name", "number", "ownerName", "ownerPID" and the rest; a key that is
/// missing or of another type leaves its field at zero, false or empty. `list` reads the X11 client list. A
/// plain value; `list` from any thread.
struct ListedWindow
{
    /// Bits of the list options; a query relative to no window uses only these two.
    enum Option : std::uint32_t
    {
        optionAll = 0,
        optionOnScreenOnly = 1u << 0,
        excludeDesktopElements = 1u << 4,
    };

    double alpha = 0;
    bool backingLocationVideoMemory = false;
    QRectF frame;
    bool isOnScreen = false;
    qint64 layer = 0;
    double memoryUsage = 0;
    QString name;
    qint64 number = 0;
    QString ownerName;
    qint64 ownerPID = 0;
    qint64 sharingState = 0;
    qint64 storeType = 0;
    /// Not read from the dictionary; a caller may attach a picture of the window.
    std::optional<QImage> image;

    ListedWindow() = default;
    explicit ListedWindow(const QVariantMap& info);

    /// The windows of the X11 client list, front to back, as dictionaries of the keys above; empty without a
    /// display or a window manager that keeps the list.
    static QList<QVariantMap> windowInfo(std::uint32_t options);
    static QList<ListedWindow> list(std::uint32_t options);

    /// "ownerName ownerPID number layer".
    QString id() const;
    std::uint32_t windowID() const { return static_cast<std::uint32_t>(number); }
    QPointF center() const { return frame.center(); }

    friend bool operator==(const ListedWindow& a, const ListedWindow& b);
};

size_t qHash(const ListedWindow& window, size_t seed = 0);

} // namespace Platform
