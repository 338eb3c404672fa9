// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/NotificationCenter.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Snugstore
{

/// Name of the notification on which every cache of the centre empties itself.
inline QString lruCacheMemoryWarningNotification()
{
    return QStringLiteral("LRUCacheMemoryWarningNotification");
}

/// A memory cache bounded by an entry count and a total cost that drops the least recently used entries first.
/// Safe to use from any thread. Lookups, stores and removals take constant time on average: a hash map finds
/// the node and an intrusive list orders the nodes from least to most recently used.
template <typename Key, typename Value> class LRUCache
{
public:
    static constexpr std::int64_t noLimit = std::numeric_limits<std::int64_t>::max();

    explicit LRUCache(std::int64_t totalCostLimit = noLimit, std::int64_t countLimit = noLimit,
                      Platform::NotificationCenter& center = Platform::NotificationCenter::defaultCenter())
        : m_core(std::make_shared<Core>())
    {
        m_core->totalCostLimit = totalCostLimit;
        m_core->countLimit = countLimit;
        // The observer holds the state weakly, so a warning posted while the cache goes away finds nothing.
        std::weak_ptr<Core> weak = m_core;
        m_token =
            center.addObserver(lruCacheMemoryWarningNotification(), nullptr, [weak](const Platform::Notification&) {
                if (auto core = weak.lock())
                    core->removeAll();
            });
    }

    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    /// The value for `key`, which becomes the most recently used entry.
    std::optional<Value> value(const Key& key)
    {
        std::lock_guard lock(m_core->mutex);
        const auto found = m_core->values.find(key);
        if (found == m_core->values.end())
            return std::nullopt;
        Node* node = &found->second;
        m_core->unlink(node);
        m_core->append(node);
        return node->value;
    }

    /// Stores or replaces the entry for `key` as the most recent one, then trims to the limits;
    /// storing no value removes the key.
    void setValue(std::optional<Value> value, const Key& key, std::int64_t cost = 0)
    {
        if (!value) {
            removeValue(key);
            return;
        }
        {
            std::lock_guard lock(m_core->mutex);
            auto [found, inserted] = m_core->values.try_emplace(key, key, std::move(*value), cost);
            Node* node = &found->second;
            if (!inserted) {
                node->value = std::move(*value);
                m_core->totalCost -= node->cost;
                node->cost = cost;
                m_core->unlink(node);
            }
            m_core->append(node);
            m_core->totalCost += cost;
        }
        clean();
    }

    std::optional<Value> removeValue(const Key& key)
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->remove(key);
    }

    /// Drops least recently used entries until both limits hold; entries equal to a limit stay.
    void clean()
    {
        std::lock_guard lock(m_core->mutex);
        m_core->trim();
    }

    void removeAll() { m_core->removeAll(); }

    std::int64_t count() const
    {
        std::lock_guard lock(m_core->mutex);
        return static_cast<std::int64_t>(m_core->values.size());
    }
    bool isEmpty() const { return count() == 0; }
    std::int64_t totalCost() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->totalCost;
    }

    std::int64_t totalCostLimit() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->totalCostLimit;
    }
    void setTotalCostLimit(std::int64_t limit)
    {
        {
            std::lock_guard lock(m_core->mutex);
            m_core->totalCostLimit = limit;
        }
        clean();
    }
    std::int64_t countLimit() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->countLimit;
    }
    void setCountLimit(std::int64_t limit)
    {
        {
            std::lock_guard lock(m_core->mutex);
            m_core->countLimit = limit;
        }
        clean();
    }

    /// Keys from the least to the most recently used.
    std::vector<Key> allKeys() const
    {
        std::lock_guard lock(m_core->mutex);
        std::vector<Key> keys;
        keys.reserve(m_core->values.size());
        for (const Node* node = m_core->head; node; node = node->next)
            keys.push_back(node->key);
        return keys;
    }
    /// Values from the least to the most recently used.
    std::vector<Value> allValues() const
    {
        std::lock_guard lock(m_core->mutex);
        std::vector<Value> values;
        values.reserve(m_core->values.size());
        for (const Node* node = m_core->head; node; node = node->next)
            values.push_back(node->value);
        return values;
    }

private:
    struct Node
    {
        Node(Key k, Value v, std::int64_t c) : value(std::move(v)), cost(c), key(std::move(k)) {}
        Value value;
        std::int64_t cost;
        const Key key;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    struct Core
    {
        mutable std::mutex mutex;
        // Nodes live in the map, whose elements keep their addresses until erased.
        std::unordered_map<Key, Node> values;
        Node* head = nullptr;
        Node* tail = nullptr;
        std::int64_t totalCost = 0;
        std::int64_t totalCostLimit = noLimit;
        std::int64_t countLimit = noLimit;

        void unlink(Node* node)
        {
            if (node == head)
                head = node->next;
            if (node == tail)
                tail = node->prev;
            if (node->prev)
                node->prev->next = node->next;
            if (node->next)
                node->next->prev = node->prev;
            node->prev = nullptr;
            node->next = nullptr;
        }

        void append(Node* node)
        {
            if (!head)
                head = node;
            node->prev = tail;
            if (tail)
                tail->next = node;
            tail = node;
        }

        std::optional<Value> remove(const Key& key)
        {
            const auto found = values.find(key);
            if (found == values.end())
                return std::nullopt;
            Node* node = &found->second;
            unlink(node);
            totalCost -= node->cost;
            std::optional<Value> value = std::move(node->value);
            values.erase(found);
            return value;
        }

        void trim()
        {
            while (head && (totalCost > totalCostLimit || static_cast<std::int64_t>(values.size()) > countLimit)) {
                Node* oldest = head;
                unlink(oldest);
                totalCost -= oldest->cost;
                values.erase(values.find(oldest->key));
            }
        }

        void removeAll()
        {
            std::lock_guard lock(mutex);
            std::unordered_map<Key, Node>().swap(values);
            head = nullptr;
            tail = nullptr;
            totalCost = 0;
        }
    };

    std::shared_ptr<Core> m_core;
    Platform::NotificationCenter::Observation m_token;
};

} // namespace Snugstore
