// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Catalogue.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace Catalogue
{

bool installEnglish()
{
    static QTranslator english;
    if (!english.isEmpty())
        return true;
    return english.load(u":/i18n/clipnest_en"_s) && QCoreApplication::installTranslator(&english);
}

QStringList rawKeys(const QWidget* window)
{
    // Texts begin with a capital or hold a space; keys are one lower-case word, dotted or camel-cased.
    static const QRegularExpression key(uR"(^[a-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)*$)"_s);
    QStringList found;
    const auto check = [&](const QString& text) {
        if (key.match(text).hasMatch() && !found.contains(text))
            found.append(text);
    };
    check(window->windowTitle());
    QList<const QWidget*> widgets{window};
    for (const QWidget* child : window->findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisibleTo(window) && widget != window)
            continue;
        check(widget->toolTip());
        check(widget->accessibleName());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(button->text());
    }
    return found;
}

QStringList unnamedControls(QWidget* window)
{
    static const QSet<QAccessible::Role> controls{
        QAccessible::PushButton,   QAccessible::CheckBox,       QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::List,           QAccessible::ListItem,    QAccessible::Table,
        QAccessible::Tree,         QAccessible::TreeItem,       QAccessible::Slider,      QAccessible::SpinBox,
        QAccessible::ButtonMenu,   QAccessible::ButtonDropDown, QAccessible::PageTab,     QAccessible::Link,
    };
    // A long list is judged by its first rows.
    constexpr int childrenLooked = 60;
    QStringList found;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node || !node->isValid() || node->state().invisible)
            return;
        // A row that cannot be selected is a list's spacer, which a screen reader passes over like the keys.
        const bool spacer = node->role() == QAccessible::ListItem && !node->state().selectable;
        const QString name = node->text(QAccessible::Name).trimmed();
        // On Linux a combo box's name is its value, which says nothing of what it sets: a screen reader reads
        // the label it is the buddy of.
        const bool readByValue = node->role() == QAccessible::ComboBox && node->relations(QAccessible::Label).isEmpty();
        if (controls.contains(node->role()) && !spacer && (name.isEmpty() || readByValue)) {
            const QObject* object = node->object();
            QString what = QString::number(node->role(), 16);
            if (object)
                what += u' ' + QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName();
            if (const QAccessibleInterface* parent = node->parent(); parent && parent->object())
                what += u" in "_s + QString::fromLatin1(parent->object()->metaObject()->className()) + u' ' +
                        parent->object()->objectName();
            found.append(what.trimmed());
        }
        const int children = std::min(node->childCount(), childrenLooked);
        for (int i = 0; i < children; ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return found;
}

} // namespace Catalogue
