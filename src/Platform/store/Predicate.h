// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace Platform
{

/// An attribute of the fetched entity by name, or the fetched object itself (`self()`).
class KeyPath
{
public:
    explicit KeyPath(QString path) : m_path(std::move(path)) {}
    static KeyPath self() { return KeyPath(); }

    bool isSelf() const { return m_isSelf; }
    /// The path as written in a predicate ("SELF" for the object itself).
    QString path() const;

    friend bool operator==(const KeyPath&, const KeyPath&) = default;

private:
    KeyPath() : m_isSelf(true) {}
    QString m_path;
    bool m_isSelf = false;
};

/// A filter of a fetch request: comparisons of an attribute with a constant, joined by and, or and not. It only
/// describes the filter; the store compiles it to SQL with every constant bound as a parameter.
class Predicate
{
public:
    /// The comparison operators keep the numbers stored predicates were written with, so those stay valid.
    enum class Operator
    {
        lessThan = 0,
        lessThanOrEqualTo = 1,
        greaterThan = 2,
        greaterThanOrEqualTo = 3,
        equalTo = 4,
        notEqualTo = 5,
        beginsWith = 8,
        endsWith = 9,
        in = 10,
        contains = 99,
    };

    enum class LogicalType
    {
        notType = 0,
        andType = 1,
        orType = 2,
    };

    enum Option
    {
        noOptions = 0,
        /// Compares texts after Unicode case folding.
        caseInsensitive = 1,
    };

    enum class Kind
    {
        comparison,
        compound,
    };

    /// `value` is the constant on the right: a QVariant of the attribute's kind, an ObjectId for the object
    /// itself, a QVariantList for `in`, or an invalid QVariant for the null constant.
    static Predicate comparison(KeyPath keyPath, Operator op, QVariant value, int options = noOptions);
    static Predicate compound(LogicalType type, std::vector<Predicate> subpredicates);

    // Shorthands the store's callers build their filters from. `and`, `or` and `not` are C++ keywords, hence
    // the longer names.
    static Predicate andPredicate(std::vector<Predicate> subpredicates);
    static Predicate orPredicate(std::vector<Predicate> subpredicates);
    /// A not-compound with `predicate` as its only member.
    static Predicate notPredicate(Predicate predicate);
    static Predicate equalsBool(KeyPath keyPath, bool value);
    static Predicate isTrue(KeyPath keyPath) { return equalsBool(std::move(keyPath), true); }
    static Predicate isFalse(KeyPath keyPath) { return equalsBool(std::move(keyPath), false); }
    static Predicate nullComparison(KeyPath keyPath, Operator op);
    static Predicate isNil(KeyPath keyPath) { return nullComparison(std::move(keyPath), Operator::equalTo); }
    static Predicate isNotNil(KeyPath keyPath) { return nullComparison(std::move(keyPath), Operator::notEqualTo); }
    static Predicate emptyComparison(KeyPath keyPath, Operator op);
    static Predicate isEmpty(KeyPath keyPath) { return emptyComparison(std::move(keyPath), Operator::equalTo); }
    static Predicate isNotEmpty(KeyPath keyPath) { return emptyComparison(std::move(keyPath), Operator::notEqualTo); }

    Kind kind() const { return m_kind; }
    const KeyPath& keyPath() const { return m_keyPath; }
    Operator op() const { return m_operator; }
    const QVariant& value() const { return m_value; }
    int options() const { return m_options; }
    LogicalType logicalType() const { return m_logicalType; }
    const std::vector<Predicate>& subpredicates() const { return m_subpredicates; }

    /// A readable form for logs and tests, such as `collectionId == nil AND name CONTAINS[c] "a"`.
    QString format() const;

private:
    Predicate(KeyPath keyPath) : m_keyPath(std::move(keyPath)) {}

    Kind m_kind = Kind::comparison;
    KeyPath m_keyPath;
    Operator m_operator = Operator::equalTo;
    QVariant m_value;
    int m_options = noOptions;
    LogicalType m_logicalType = LogicalType::andType;
    std::vector<Predicate> m_subpredicates;
};

} // namespace Platform
