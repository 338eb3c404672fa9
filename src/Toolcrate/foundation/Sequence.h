// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <iterator>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <tl/expected.hpp>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Toolcrate
{

/// Helpers over any container that can be walked from start to end. None changes its input.
/// The `async` walks run one operation after another on the calling thread, which waits for each in turn, and
/// stop at the first failure; an operation fails by answering a tl::expected error. The `concurrent` walks start
/// one thread per element, all at once and without a limit, and drop failures.
namespace Sequence
{

namespace detail
{

template <typename T>
concept QtHashable = requires(const T& value)
{
    qHash(value);
};

template <typename T> using SeenSet = std::conditional_t<QtHashable<T>, QSet<T>, std::unordered_set<T>>;

template <typename T> bool insertSeen(SeenSet<T>& seen, const T& value)
{
    if constexpr (QtHashable<T>) {
        const qsizetype before = seen.size();
        seen.insert(value);
        return seen.size() != before;
    } else {
        return seen.insert(value).second;
    }
}

template <typename C> using Element = std::remove_cvref_t<decltype(*std::begin(std::declval<const C&>()))>;

template <typename> struct Expected;
template <typename T, typename E> struct Expected<tl::expected<T, E>>
{
    using Value = T;
    using Error = E;
};

template <typename C, typename Op> using Outcome = std::invoke_result_t<Op&, const Element<C>&>;
template <typename C, typename Op> using ErrorOf = typename Expected<Outcome<C, Op>>::Error;
template <typename C, typename Op> using ValueOf = typename Expected<Outcome<C, Op>>::Value;

template <typename T> struct OptionalValue;
template <typename T> struct OptionalValue<std::optional<T>>
{
    using Value = T;
};
template <typename T, typename E> struct OptionalValue<tl::expected<std::optional<T>, E>>
{
    using Value = T;
};

template <typename T> std::optional<T> present(std::optional<T> result)
{
    return result;
}
template <typename T, typename E> std::optional<T> present(tl::expected<std::optional<T>, E> result)
{
    return result ? std::move(*result) : std::nullopt;
}

} // namespace detail

/// The elements in their order, keeping the first of each group of equal ones.
template <typename C> C unique(const C& sequence)
{
    using T = detail::Element<C>;
    detail::SeenSet<T> seen;
    C result;
    for (const T& element : sequence)
        if (detail::insertSeen(seen, element))
            result.push_back(element);
    return result;
}

/// The first element for each key; `keyOf` is a function or a member pointer (`&ClipboardApp::bundleId`).
template <typename C, typename KeyOf> C unique(const C& sequence, KeyOf keyOf)
{
    using T = detail::Element<C>;
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf&, const T&>>;
    detail::SeenSet<Key> seen;
    C result;
    for (const T& element : sequence)
        if (detail::insertSeen(seen, Key(std::invoke(keyOf, element))))
            result.push_back(element);
    return result;
}

template <typename C> auto sum(const C& sequence)
{
    return std::accumulate(std::begin(sequence), std::end(sequence), detail::Element<C>{});
}

/// The mean, or zero for an empty collection.
template <typename C> auto average(const C& collection)
{
    using T = detail::Element<C>;
    static_assert(std::is_floating_point_v<T>);
    const auto count = std::size(collection);
    return count == 0 ? T{} : sum(collection) / static_cast<T>(count);
}

/// Puts `other`'s elements in front of the container's own.
template <typename C> void prepend(C& container, const C& other)
{
    C result = other;
    std::copy(std::begin(container), std::end(container), std::back_inserter(result));
    container = std::move(result);
}

template <typename C, typename Op>
[[nodiscard]] tl::expected<void, detail::ErrorOf<C, Op>> asyncForEach(const C& sequence, Op operation)
{
    for (const auto& element : sequence)
        if (auto outcome = std::invoke(operation, element); !outcome)
            return tl::unexpected(std::move(outcome.error()));
    return {};
}

template <typename C, typename Op>
[[nodiscard]] tl::expected<QList<detail::ValueOf<C, Op>>, detail::ErrorOf<C, Op>> asyncMap(const C& sequence,
                                                                                           Op transform)
{
    QList<detail::ValueOf<C, Op>> results;
    for (const auto& element : sequence) {
        auto outcome = std::invoke(transform, element);
        if (!outcome)
            return tl::unexpected(std::move(outcome.error()));
        results.append(std::move(*outcome));
    }
    return results;
}

/// `transform` answers an expected optional; absent results are left out.
template <typename C, typename Op>
[[nodiscard]] tl::expected<QList<typename detail::ValueOf<C, Op>::value_type>, detail::ErrorOf<C, Op>>
asyncFilterMap(const C& sequence, Op transform)
{
    QList<typename detail::ValueOf<C, Op>::value_type> results;
    for (const auto& element : sequence) {
        auto outcome = std::invoke(transform, element);
        if (!outcome)
            return tl::unexpected(std::move(outcome.error()));
        if (*outcome)
            results.append(std::move(**outcome));
    }
    return results;
}

/// `transform` answers an expected container; the containers are joined in order.
template <typename C, typename Op>
[[nodiscard]] tl::expected<QList<detail::Element<detail::ValueOf<C, Op>>>, detail::ErrorOf<C, Op>>
asyncFlatMap(const C& sequence, Op transform)
{
    QList<detail::Element<detail::ValueOf<C, Op>>> results;
    for (const auto& element : sequence) {
        auto outcome = std::invoke(transform, element);
        if (!outcome)
            return tl::unexpected(std::move(outcome.error()));
        for (auto& value : *outcome)
            results.append(std::move(value));
    }
    return results;
}

/// The elements whose predicate answered true; an element whose predicate failed is left out and the walk goes on.
template <typename C, typename Op> QList<detail::Element<C>> asyncFilter(const C& sequence, Op predicate)
{
    QList<detail::Element<C>> results;
    for (const auto& element : sequence)
        if (auto outcome = std::invoke(predicate, element); outcome && *outcome)
            results.append(element);
    return results;
}

/// Runs `operation` on every element at once and returns when all have finished; what they answer is dropped.
template <typename C, typename Op> void concurrentForEach(const C& sequence, Op operation)
{
    std::vector<std::jthread> threads;
    for (const auto& element : sequence)
        threads.emplace_back([&operation, element] { (void)std::invoke(operation, element); });
}

/// Runs `transform` on every element at once; the present results in the order the transforms finished.
/// `transform` answers an optional, or an expected optional whose failures count as absent.
template <typename C, typename Op>
QList<typename detail::OptionalValue<detail::Outcome<C, Op>>::Value> concurrentFilterMap(const C& sequence,
                                                                                         Op transform)
{
    QList<typename detail::OptionalValue<detail::Outcome<C, Op>>::Value> results;
    std::mutex mutex;
    {
        std::vector<std::jthread> threads;
        for (const auto& element : sequence)
            threads.emplace_back([&, element] {
                auto value = detail::present(std::invoke(transform, element));
                if (!value)
                    return;
                std::lock_guard lock(mutex);
                results.append(std::move(*value));
            });
    }
    return results;
}

} // namespace Sequence

} // namespace Toolcrate
