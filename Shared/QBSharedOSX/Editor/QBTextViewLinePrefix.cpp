/*
 * Adds or removes a prefix on the lines a selection touches, working on a plain string and
 * returning the edit instead of making it. toggle widens the selection to whole lines, changes
 * them as a list and hands back the range to replace, its new text and the selection to set
 * afterwards, or no value when nothing would change. Lines are split at line feeds alone, so text
 * with carriage returns should go through normalizeLines first.
 */
#include "Editor/QBTextViewLinePrefix.h"

#include <QStringList>

namespace {

bool isWhitespacePrefix(const QString& prefix)
{
    if (prefix == QLatin1String("\t"))
        return true;
    return !prefix.isEmpty() && std::all_of(prefix.cbegin(), prefix.cend(), [](QChar c) { return c == u' '; });
}

// What an outdent removes when the full prefix is not there.
qint64 whitespacePrefixLength(const QString& line)
{
    // Longest run of spaces first: with the single space in front, a line indented by four would
    // lose only one.
    static const char* const prefixes[] = {"\t", "    ", "   ", "  ", " "};
    for (const char* candidate : prefixes) {
        if (line.startsWith(QLatin1String(candidate)))
            return qint64(qstrlen(candidate));
    }
    return 0;
}

} // namespace

std::optional<QBTextViewLinePrefix::Change> QBTextViewLinePrefix::toggle(const QString& text, QBRange selection,
                                                                         const QString& prefix, int forcedState)
{
    if (text.isEmpty() || prefix.isEmpty())
        return std::nullopt;
    const qint64 length = text.size();
    const qint64 selStart = std::clamp<qint64>(selection.location, 0, length);
    const qint64 selEnd = std::clamp<qint64>(selection.location + selection.length, selStart, length);
    const qint64 selLength = selEnd - selStart;

    // A start of 0 is handled apart because lastIndexOf reads -1 as the last character and would
    // search the whole text.
    const qint64 lastBreak = selStart > 0 ? text.lastIndexOf(u'\n', selStart - 1) : -1;
    const qint64 blockStart = lastBreak + 1;
    qint64 blockEnd = selEnd;
    if (!(blockEnd > blockStart && text.at(blockEnd - 1) == u'\n')) {
        const qint64 next = text.indexOf(u'\n', selEnd);
        blockEnd = next < 0 ? length : next;
    }
    // A selection that ends right after a line feed does not take in the next line.
    if (blockEnd > blockStart && text.at(blockEnd - 1) == u'\n')
        --blockEnd;
    const QString block = text.mid(blockStart, blockEnd - blockStart);
    QStringList lines = block.split(u'\n');
    const qint64 initialPoint = selStart - blockStart;

    // 1 forces adding and 0 forces removing; for other values the first line alone decides for all
    // lines.
    bool add = forcedState == 1;
    if (forcedState != 0 && forcedState != 1)
        add = !lines.first().startsWith(prefix);

    const qint64 prefixLength = prefix.size();
    if (add) {
        for (QString& line : lines)
            line.prepend(prefix);
        const QString result = lines.join(u'\n');
        if (result == block)
            return std::nullopt;
        // The start already moves by the first line's prefix, so only later lines lengthen the
        // selection: 10 characters over 3 lines with a prefix of 2 become 14. A selection no
        // longer than the prefix keeps its length.
        const qint64 newLength =
            selLength > prefixLength ? selLength + prefixLength * (lines.size() - 1) : selLength;
        return Change{{blockStart, block.size()}, result, {selStart + prefixLength, newLength}};
    }

    const bool whitespace = isWhitespacePrefix(prefix);
    qint64 start = selStart;
    qint64 removed = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        qint64 dropped = 0;
        if (line.startsWith(prefix))
            dropped = prefixLength;
        else if (whitespace)
            dropped = whitespacePrefixLength(line);
        line.remove(0, dropped);
        if (i == 0) {
            // A caret inside the removed prefix goes to the line's start.
            if (initialPoint < dropped) {
                // With "-- " removed and the selection starting at column 2, the start goes back
                // by 2, not 3, and so stays on its line.
                start -= initialPoint;
                removed += dropped;
            } else {
                start -= dropped;
            }
        } else {
            removed += dropped;
        }
    }
    const QString result = lines.join(u'\n');
    if (result == block)
        return std::nullopt;
    const qint64 newLength = selLength > removed ? selLength - removed : selLength;
    return Change{{blockStart, block.size()}, result, {start, newLength}};
}

QString QBTextViewLinePrefix::normalizeLines(const QString& text)
{
    QString result = text;
    // Pairs must be replaced before single carriage returns, or each pair would turn into two line
    // feeds.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

// The range includes the line's own line feed. In "ab\ncd", positions 0 to 2 give start 0 and
// length 3, and position 3 gives start 3 and length 2. Positions past the end count as the end.
QBRange QBTextViewLinePrefix::lineRangeAt(const QString& text, qint64 position)
{
    const qint64 at = std::min<qint64>(position, text.size());
    const qint64 start = at > 0 ? text.lastIndexOf(u'\n', at - 1) + 1 : 0;
    const qint64 lineFeed = text.indexOf(u'\n', at);
    const qint64 end = lineFeed < 0 ? text.size() : lineFeed + 1;
    return {start, end - start};
}
