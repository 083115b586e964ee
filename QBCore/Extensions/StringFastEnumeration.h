#pragma once

#include <QBCore/Platform/QBRange.h>

#include <QString>

#include <utility>

namespace QBString {

// Walks the characters of a range, handing the block (previous, current,
// next, index, stop) for each. "previous" is the character visited before (0
// at first); "next" is the neighbour in walk order: forward, 0 after the
// range's last character; reverse, the character before in the whole string,
// 0 only at its start. Setting stop ends the walk at once. A range past the
// end is cut there; one starting at QBNotFound or past the end does nothing.
//
// This is the editor's hot path: the block is inlined and nothing is
// allocated per character.
template <typename Block>
inline void enumerateCharactersWithBlock(const QString& text, Block&& block, bool reverse, QBRange range)
{
    const qint64 length = text.size();
    if (range.length <= 0 || range.location < 0 || range.location >= length)
        return;
    const qint64 start = range.location;
    const qint64 end = range.length > length - start ? length : start + range.length;
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.utf16());
    bool stop = false;
    char16_t previous = 0;
    if (!reverse) {
        for (qint64 index = start; index < end; ++index) {
            const char16_t current = characters[index];
            const char16_t next = index + 1 < end ? characters[index + 1] : char16_t(0);
            block(previous, current, next, index, stop);
            if (stop)
                return;
            previous = current;
        }
    } else {
        for (qint64 index = end - 1; index >= start; --index) {
            const char16_t current = characters[index];
            const char16_t next = index > 0 ? characters[index - 1] : char16_t(0);
            block(previous, current, next, index, stop);
            if (stop)
                return;
            previous = current;
        }
    }
}

// Forward over the whole string.
template <typename Block>
inline void enumerateCharactersWithBlock(const QString& text, Block&& block)
{
    enumerateCharactersWithBlock(text, std::forward<Block>(block), false, QBMakeRange(0, text.size()));
}

} // namespace QBString
