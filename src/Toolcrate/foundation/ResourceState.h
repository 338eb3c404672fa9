// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace Toolcrate
{

/// Where a resource that is loaded once stands: not started, loading, loaded with a value, or failed with an
/// error. Its owner moves it to loading with `markLoading` and sets the outcome itself. A plain value.
template <typename T, typename E = QString> class ResourceState
{
public:
    struct NotStarted
    {};
    struct Loading
    {};
    struct Success
    {
        T value;
    };
    struct Failure
    {
        E error;
    };

    ResourceState() = default;
    static ResourceState notStarted() { return ResourceState(NotStarted{}); }
    static ResourceState loading() { return ResourceState(Loading{}); }
    static ResourceState success(T value) { return ResourceState(Success{std::move(value)}); }
    static ResourceState failure(E error) { return ResourceState(Failure{std::move(error)}); }

    /// Only a state that has not started becomes loading.
    void markLoading()
    {
        if (isNotStarted())
            m_state = Loading{};
    }
    bool isNotStarted() const { return std::holds_alternative<NotStarted>(m_state); }
    bool isLoading() const { return std::holds_alternative<Loading>(m_state); }
    std::optional<T> value() const
    {
        if (const auto* success = std::get_if<Success>(&m_state))
            return success->value;
        return std::nullopt;
    }
    std::optional<E> error() const
    {
        if (const auto* failure = std::get_if<Failure>(&m_state))
            return failure->error;
        return std::nullopt;
    }

private:
    template <typename State> explicit ResourceState(State state) : m_state(std::move(state)) {}

    std::variant<NotStarted, Loading, Success, Failure> m_state;
};

} // namespace Toolcrate
