// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/accessibility/AccessibleValue.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace Platform
{

/// One element of another program's interface as the desktop's accessibility service (AT-SPI, on its own
/// bus) describes it: read and change its attributes, perform its actions, find it by a screen point. Its
/// attributes are named "parent", "children", "role", "title", "description",
/// "value", "focused", "enabled", "selected", "position", "size", "frame"; any other name is
/// looked up among the element's text attributes. Without the service, or for an element that is gone, reads
/// give nothing and writes do nothing. Each call is a blocking message to the other program; any thread.
class AccessibleElement
{
public:
    /// An element that answers nothing.
    AccessibleElement() = default;
    /// The desktop: the root whose children are the applications.
    static AccessibleElement systemWide();
    /// The application element of a process; an element that answers nothing when the process has none.
    static AccessibleElement application(qint64 pid);

    /// The deepest element at the screen point within this one (within any application for the desktop).
    std::optional<AccessibleElement> element(QPointF point) const;
    std::optional<AccessibleElement> parent() const;
    /// Texts, numbers, truth values, AccessibleValue boxes or, for "parent", an element.
    std::optional<QVariant> attribute(const QString& name) const;
    template <typename T> std::optional<T> attribute(const QString& name) const
    {
        const std::optional<QVariant> value = attribute(name);
        if (!value || value->metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value->template value<T>();
    }
    /// Nothing when the attribute cannot be read or holds no truth value.
    std::optional<bool> boolAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QVariant& value) const;
    /// "press" presses, clicks or activates; other names are the element's own action names.
    void performAction(const QString& name) const;
    /// The elements an attribute lists (at most 9999); empty when it lists no elements.
    QList<AccessibleElement> attributeElements(const QString& name) const;
    /// The owning process; 0 when the service names none.
    qint64 pid() const;
    std::optional<bool> isAttributeSettable(const QString& name) const;

    std::optional<QPointF> position() const;
    void setPosition(std::optional<QPointF> position) const;
    std::optional<QSizeF> size() const;
    void setSize(std::optional<QSizeF> size) const;

    const QString& service() const { return m_service; }
    const QString& path() const { return m_path; }
    friend bool operator==(const AccessibleElement&, const AccessibleElement&) = default;

private:
    AccessibleElement(QString service, QString path) : m_service(std::move(service)), m_path(std::move(path)) {}
    bool isDesktop() const;
    std::optional<QVariant> property(const QString& interface, const QString& name) const;
    std::optional<quint64> states() const;
    bool hasInterface(const QString& interface) const;

    QString m_service;
    QString m_path;
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::AccessibleElement)
