#pragma once

#include <QList>

#include <optional>

// A cursor over a list: head is the current element, -1 before the first next().
template <typename T>
class ArrayIterator {
public:
    explicit ArrayIterator(QList<T> array)
        : m_array(std::move(array))
    {
    }

    bool hasNext() const { return m_head + 1 < m_array.size(); }
    // Advances and returns the new current element; nothing past the end.
    std::optional<T> next()
    {
        ++m_head;
        return peekNext(0);
    }
    // The element offset places after the current one; nothing for a
    // negative offset or past the end.
    std::optional<T> peekNext(qint64 offset) const
    {
        if (offset < 0)
            return std::nullopt;
        const qint64 index = m_head + offset;
        if (index < 0 || index >= m_array.size())
            return std::nullopt;
        return m_array.at(index);
    }

    const QList<T>& array() const { return m_array; }
    void setArray(QList<T> array) { m_array = std::move(array); }
    qint64 head() const { return m_head; }
    void setHead(qint64 head) { m_head = head; }

private:
    QList<T> m_array;
    qint64 m_head = -1;
};
