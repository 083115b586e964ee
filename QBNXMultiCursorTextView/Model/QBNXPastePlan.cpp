/*
 * Turns pasted text into lines and pairs each line with a range, all in coordinates of the text
 * before the paste. The result of lines() feeds targets(), which expects the ranges in ascending
 * order because surplus lines continue below the last one.
 */
#include "Model/QBNXPastePlan.h"

#include "Model/QBNXTextSource.h"

#include <algorithm>

QStringList QBNXPastePlan::lines(const QString& pastedText)
{
    QString text = pastedText;
    // Pairs go first; otherwise "\r\n" would become two line feeds and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

QList<QBNXPastePlan::Target> QBNXPastePlan::targets(const QList<QBNXRange>& ranges, QStringList lines,
                                                    const QBNXTextSource& text)
{
    QList<Target> targets;
    if (ranges.isEmpty() || lines.isEmpty())
        return targets;
    if (lines.size() == 1 && ranges.size() >= 2) {
        while (lines.size() < ranges.size())
            lines.append(lines.first());
    }

    const qint64 size = text.length();
    const qsizetype fitting = std::min(lines.size(), ranges.size());
    targets.reserve(lines.size());
    // With fewer lines than ranges, the remaining ranges get no target.
    for (qsizetype i = 0; i < fitting; ++i)
        targets.append(Target{ranges.at(i).clampedTo(size), lines.at(i)});
    if (lines.size() <= ranges.size())
        return targets;

    // Surplus lines follow the last range downwards, so the targets stay in
    // text order and each edit only shifts the ones after it.
    const QBNXRange last = ranges.last().clampedTo(size);
    const qint64 lineFeedAfter = text.indexOf(u'\n', last.end());
    // A cursor beyond size marks that no text line follows.
    qint64 cursor = lineFeedAfter < 0 ? size + 1 : lineFeedAfter + 1;
    qint64 lineStart = last.location;
    while (lineStart > 0 && text.at(lineStart - 1) != u'\n')
        --lineStart;
    const qint64 column = last.location - lineStart;

    for (qsizetype i = ranges.size(); i < lines.size(); ++i) {
        QBNXRange target{size, 0};
        if (cursor <= size) {
            const qint64 lineFeed = text.indexOf(u'\n', cursor);
            if (lineFeed >= 0) {
                // In "abcd\nef\n" with the last range at 3, the column is 3 and the next line
                // spans 5 to 7, so the target is 7, not 8.
                target.location = std::min(cursor + column, lineFeed);
                cursor = lineFeed + 1;
            }
        }
        targets.append(Target{target, lines.at(i)});
    }
    return targets;
}
