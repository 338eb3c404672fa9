// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <variant>
#include <vector>

/// Writes small binary property lists in the shape a keyed archiver gives them, so tests build the archives
/// another program's store holds. Objects are added one by one and referred to by their index.
class ArchiveWriter
{
public:
    // Points into the archive's own "$objects" list, not into m_objects; the two numberings are
    // independent.
    struct Uid
    {
        int index;
    };
    // Position of an object in m_objects, which is also its number in the written file.
    struct Ref
    {
        int object;
    };
    using Dict = std::vector<std::pair<Ref, Ref>>;
    using Array = std::vector<Ref>;
    using Object = std::variant<QString, Uid, Dict, Array, qint64>;

    // Objects are only appended, so an index stays valid once given out. Equal values are not
    // merged: adding a text twice makes two objects.
    Ref add(Object object)
    {
        m_objects.push_back(std::move(object));
        return {static_cast<int>(m_objects.size() - 1)};
    }
    Ref string(const QString& text) { return add(text); }

    /// A keyed archive whose "$objects" are `archived` (entry 0 is made "$null") and whose root is `root`.
    static QByteArray
    keyedArchive(const std::vector<std::variant<QString, std::map<QString, std::variant<QString, int>>>>& archived,
                 int root)
    {
        ArchiveWriter w;
        // Reserves index 0 for the top dictionary, whose parts do not exist yet. Its contents are
        // put in near the end.
        const Ref top = w.add(Dict{});
        // Since "$null" takes entry 0, the first element of `archived` is entry 1. Integers inside
        // the entries and `root` must be counted that way.
        Array objects{w.string(QStringLiteral("$null"))};
        for (const auto& entry : archived) {
            if (const auto* text = std::get_if<QString>(&entry)) {
                objects.push_back(w.string(*text));
                continue;
            }
            Dict dict;
            for (const auto& [key, value] : std::get<1>(entry)) {
                const Ref keyRef = w.string(key);
                // An integer in an entry is a link to another archived object and is written as a
                // Uid; a text is stored directly as a string.
                const Ref valueRef = std::holds_alternative<int>(value) ? w.add(Uid{std::get<int>(value)})
                                                                        : w.string(std::get<QString>(value));
                dict.emplace_back(keyRef, valueRef);
            }
            objects.push_back(w.add(std::move(dict)));
        }
        const Ref objectsRef = w.add(std::move(objects));
        const Ref rootRef = w.add(Uid{root});
        const Ref tops = w.add(Dict{{w.string(QStringLiteral("root")), rootRef}});
        // The add calls on the right can make the vector reallocate. That does no harm, because
        // since C++17 the right side of an assignment is evaluated before the element on the left
        // is looked up.
        w.m_objects[static_cast<size_t>(top.object)] =
            Dict{{w.string(QStringLiteral("$archiver")), w.string(QStringLiteral("NSKeyedArchiver"))},
                 {w.string(QStringLiteral("$version")), w.add(qint64(100000))},
                 {w.string(QStringLiteral("$top")), tops},
                 {w.string(QStringLiteral("$objects")), objectsRef}};
        return w.bytes(top.object);
    }

    /// The list with one-byte references and two-byte offsets; `top` is the top object's index.
    QByteArray bytes(int top) const
    {
        QByteArray out("bplist00");
        std::vector<int> offsets;
        for (const Object& object : m_objects) {
            offsets.push_back(static_cast<int>(out.size()));
            if (const auto* text = std::get_if<QString>(&object)) {
                // ASCII text takes one byte per character. Anything else is written whole as
                // UTF-16 with the high byte first, so é becomes 00 E9, and the count is in 16-bit
                // units.
                const bool ascii = std::all_of(text->begin(), text->end(), [](QChar c) { return c.unicode() < 128; });
                marker(out, ascii ? 0x50 : 0x60, static_cast<int>(text->size()));
                for (const QChar c : *text) {
                    if (!ascii)
                        out.append(static_cast<char>(c.unicode() >> 8));
                    out.append(static_cast<char>(c.unicode() & 0xFF));
                }
            } else if (const auto* uid = std::get_if<Uid>(&object)) {
                // The low half of the marker is 0 for a one-byte value, so the index must not
                // exceed 255.
                out.append(char(0x80)).append(static_cast<char>(uid->index));
            } else if (const auto* dict = std::get_if<Dict>(&object)) {
                marker(out, 0xD0, static_cast<int>(dict->size()));
                // The format wants all key references first and then all value references in the
                // same order, hence two passes over the entries.
                for (const auto& entry : *dict)
                    out.append(static_cast<char>(entry.first.object));
                for (const auto& entry : *dict)
                    out.append(static_cast<char>(entry.second.object));
            } else if (const auto* array = std::get_if<Array>(&object)) {
                marker(out, 0xA0, static_cast<int>(array->size()));
                for (const Ref& ref : *array)
                    out.append(static_cast<char>(ref.object));
            } else {
                // Written as marker 0x12 and four bytes, high byte first: 100000 gives 12 00 01 86
                // A0. Values must fit in 32 unsigned bits.
                const auto number = static_cast<quint32>(std::get<qint64>(object));
                out.append(char(0x12));
                for (int shift = 24; shift >= 0; shift -= 8)
                    out.append(static_cast<char>((number >> shift) & 0xFF));
            }
        }
        // Taken before the offsets are appended, because the trailer must name the place where the
        // table starts.
        const auto table = static_cast<quint64>(out.size());
        // Two bytes for each offset mean that the objects must start below 65536, and one-byte
        // references allow at most 256 objects. Tests have to stay within both.
        for (const int offset : offsets)
            out.append(static_cast<char>(offset >> 8)).append(static_cast<char>(offset & 0xFF));
        // The trailer is 32 bytes: six zeros, the widths of an offset and of a reference, then
        // three 64-bit numbers. The widths 2 and 1 must match what was written above.
        out.append(QByteArray(6, '\0')).append(char(2)).append(char(1));
        for (const quint64 value : {static_cast<quint64>(m_objects.size()), static_cast<quint64>(top), table})
            for (int shift = 56; shift >= 0; shift -= 8)
                out.append(static_cast<char>((value >> shift) & 0xFF));
        return out;
    }

private:
    // Writes the type in the high half of a byte and the count in the low half: five ASCII
    // characters give 55. From 15 on the low half is F and the count follows as a two-byte
    // integer, so 20 characters give 5F 11 00 14.
    static void marker(QByteArray& out, int kind, int count)
    {
        if (count < 15) {
            out.append(static_cast<char>(kind | count));
            return;
        }
        out.append(static_cast<char>(kind | 0x0F)).append(char(0x11));
        out.append(static_cast<char>(count >> 8)).append(static_cast<char>(count & 0xFF));
    }

    std::vector<Object> m_objects;
};
