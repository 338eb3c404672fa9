// SPDX-License-Identifier: GPL-3.0-or-later
#include "Predicate.h"

#include "Platform/store/ObjectId.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

// Builds predicate trees and writes them out as text. The named helpers all end in comparison,
// which makes a leaf of key path, operator, value and options, or in compound, which makes a node
// owning its subpredicates. format walks the tree recursively, using operatorText and valueText
// for the leaves and joining the parts of a node with its logical word.
QString KeyPath::path() const
{
    return m_isSelf ? u"SELF"_s : m_path;
}

Predicate Predicate::comparison(KeyPath keyPath, Operator op, QVariant value, int options)
{
    Predicate predicate(std::move(keyPath));
    predicate.m_kind = Kind::comparison;
    predicate.m_operator = op;
    predicate.m_value = std::move(value);
    predicate.m_options = options;
    return predicate;
}

Predicate Predicate::compound(LogicalType type, std::vector<Predicate> subpredicates)
{
    // The constructor takes a key path, but format never reads it for a compound.
    Predicate predicate(KeyPath::self());
    predicate.m_kind = Kind::compound;
    predicate.m_logicalType = type;
    predicate.m_subpredicates = std::move(subpredicates);
    return predicate;
}

Predicate Predicate::andPredicate(std::vector<Predicate> subpredicates)
{
    return compound(LogicalType::andType, std::move(subpredicates));
}

Predicate Predicate::orPredicate(std::vector<Predicate> subpredicates)
{
    return compound(LogicalType::orType, std::move(subpredicates));
}

Predicate Predicate::notPredicate(Predicate predicate)
{
    // Filled with push_back because an initializer list would copy the predicate instead of moving
    // it.
    std::vector<Predicate> only;
    only.push_back(std::move(predicate));
    return compound(LogicalType::notType, std::move(only));
}

Predicate Predicate::equalsBool(KeyPath keyPath, bool value)
{
    return comparison(std::move(keyPath), Operator::equalTo, value);
}

Predicate Predicate::nullComparison(KeyPath keyPath, Operator op)
{
    // The invalid QVariant stands for no value; valueText writes it as nil.
    return comparison(std::move(keyPath), op, QVariant());
}

Predicate Predicate::emptyComparison(KeyPath keyPath, Operator op)
{
    return comparison(std::move(keyPath), op, QString(u""_s));
}

namespace
{

QString operatorText(Predicate::Operator op)
{
    switch (op) {
    case Predicate::Operator::lessThan:
        return u"<"_s;
    case Predicate::Operator::lessThanOrEqualTo:
        return u"<="_s;
    case Predicate::Operator::greaterThan:
        return u">"_s;
    case Predicate::Operator::greaterThanOrEqualTo:
        return u">="_s;
    case Predicate::Operator::equalTo:
        return u"=="_s;
    case Predicate::Operator::notEqualTo:
        return u"!="_s;
    case Predicate::Operator::beginsWith:
        return u"BEGINSWITH"_s;
    case Predicate::Operator::endsWith:
        return u"ENDSWITH"_s;
    case Predicate::Operator::in:
        return u"IN"_s;
    case Predicate::Operator::contains:
        return u"CONTAINS"_s;
    }
    return {};
}

QString valueText(const QVariant& value)
{
    // Tested before the type, so a typed null is written as nil too.
    if (!value.isValid() || value.isNull())
        return u"nil"_s;
    switch (value.userType()) {
    case QMetaType::QString: {
        QString text = value.toString();
        // Backslashes are doubled first; the other way round, the backslash added before a quote
        // would itself be doubled. The text a"b becomes a\"b.
        text.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        return u'"' + text + u'"';
    }
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::QUuid:
        return value.toUuid().toString(QUuid::WithoutBraces).toUpper();
    case QMetaType::QDateTime:
        // Milliseconds since the epoch don't depend on the time zone the QDateTime is held in.
        return u"CAST("_s + QString::number(value.toDateTime().toMSecsSinceEpoch()) + u"ms)"_s;
    case QMetaType::QUrl:
        // Goes through the string case, so a URL gets the same quotes and escapes as text.
        return valueText(value.toUrl().toString());
    case QMetaType::QVariantList: {
        QStringList items;
        // Each item is formatted by its own type: a list of true and the text a gives {1, "a"}.
        for (const QVariant& item : value.toList())
            items.append(valueText(item));
        return u'{' + items.join(u", "_s) + u'}';
    }
    default:
        break;
    }
    // The type id of ObjectId is assigned at run time, so it can't be a case label above.
    if (value.userType() == qMetaTypeId<ObjectId>()) {
        const auto id = value.value<ObjectId>();
        // The store is left out, so equal rows of two stores read the same here.
        return id.entity + u'/' + QString::number(id.row);
    }
    return value.toString();
}

} // namespace

QString Predicate::format() const
{
    if (m_kind == Kind::comparison) {
        const QString flag = (m_options & caseInsensitive) ? u"[c]"_s : QString();
        return m_keyPath.path() + u' ' + operatorText(m_operator) + flag + u' ' + valueText(m_value);
    }
    QStringList parts;
    // Parentheses keep nested grouping visible: an OR of a and b inside an AND with c reads (a OR
    // b) AND c. Comparisons need none.
    for (const Predicate& sub : m_subpredicates)
        parts.append(sub.kind() == Kind::compound ? u'(' + sub.format() + u')' : sub.format());
    switch (m_logicalType) {
    case LogicalType::notType:
        // Only the first part is used, as notPredicate passes exactly one.
        return u"NOT "_s + (parts.isEmpty() ? u"TRUEPREDICATE"_s : parts.first());
    case LogicalType::andType:
        // An AND of nothing holds for everything, whereas an OR of nothing, below, holds for
        // nothing.
        return parts.isEmpty() ? u"TRUEPREDICATE"_s : parts.join(u" AND "_s);
    case LogicalType::orType:
        return parts.isEmpty() ? u"FALSEPREDICATE"_s : parts.join(u" OR "_s);
    }
    return {};
}

} // namespace Platform
