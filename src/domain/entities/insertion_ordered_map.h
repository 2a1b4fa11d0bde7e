/*
 * Keeps key and value pairs in one list and finds a key by scanning it from the front, so lookups
 * and inserts take time proportional to the size. Insertion is the only way in, which keeps keys
 * unique.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A small map from text keys that keeps its keys in insertion order (QMap would sort them).
// Inserting a key that is already present replaces its value in place.
template <typename V> class InsertionOrderedMap {
  public:
    using Entry = std::pair<QString, V>;

    // Inserting "a", "b", then "a" again leaves the order "a", "b", with the new value for "a".
    void insert(const QString& key, V value) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.append(Entry{key, std::move(value)});
    }

    bool contains(const QString& key) const { return find(key) != nullptr; }
    // The pointer refers into the list, so a later insert may invalidate it; null when the key is
    // absent.
    const V* find(const QString& key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }
    // Returns a copy, which stays valid after later inserts.
    std::optional<V> value(const QString& key) const {
        const V* found = find(key);
        return found ? std::optional<V>(*found) : std::nullopt;
    }

    QList<QString> keys() const {
        QList<QString> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) {
            result.append(entry.first);
        }
        return result;
    }

    const QList<Entry>& entries() const noexcept { return entries_; }
    qsizetype size() const noexcept { return entries_.size(); }
    bool isEmpty() const noexcept { return entries_.isEmpty(); }
    auto begin() const noexcept { return entries_.cbegin(); }
    auto end() const noexcept { return entries_.cend(); }

  private:
    QList<Entry> entries_;
};
