// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Catalogue.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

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

} // namespace Catalogue
