// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <type_traits>

namespace Platform
{

/// A boxed geometric value of an accessibility attribute, tagged with its kind. Reading it as another kind
/// gives zeros (or nothing, through `value`). A plain value.
class AccessibleValue
{
public:
    enum class Kind
    {
        point = 1,
        size = 2,
        rect = 3,
    };

    /// A zero point.
    AccessibleValue() = default;
    static AccessibleValue make(QPointF point) { return AccessibleValue(Kind::point, QRectF(point, QSizeF())); }
    static AccessibleValue make(QSizeF size) { return AccessibleValue(Kind::size, QRectF(QPointF(), size)); }
    static AccessibleValue make(const QRectF& rect) { return AccessibleValue(Kind::rect, rect); }

    Kind kind() const { return m_kind; }
    QPointF pointValue() const { return m_kind == Kind::point ? m_box.topLeft() : QPointF(); }
    QSizeF sizeValue() const { return m_kind == Kind::size ? m_box.size() : QSizeF(); }
    QRectF rectValue() const { return m_kind == Kind::rect ? m_box : QRectF(); }

    /// The value as a QPointF, QSizeF or QRectF, when that is its kind.
    template <typename T> std::optional<T> value() const
    {
        if constexpr (std::is_same_v<T, QPointF>)
            return m_kind == Kind::point ? std::optional<T>(pointValue()) : std::nullopt;
        else if constexpr (std::is_same_v<T, QSizeF>)
            return m_kind == Kind::size ? std::optional<T>(sizeValue()) : std::nullopt;
        else if constexpr (std::is_same_v<T, QRectF>)
            return m_kind == Kind::rect ? std::optional<T>(rectValue()) : std::nullopt;
        else
            return std::nullopt;
    }

private:
    AccessibleValue(Kind kind, QRectF box) : m_kind(kind), m_box(box) {}

    Kind m_kind = Kind::point;
    QRectF m_box;
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::AccessibleValue)
