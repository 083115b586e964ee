#pragma once

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Timing/MachTimer.h>

#include <QList>

#include <algorithm>

// Cuts the list into at most the given number of consecutive chunks for
// parallel work: min(parts, size) chunks of size / chunks elements each, the
// last one also taking the remainder. An empty list gives no chunks.
template <typename T>
QList<QList<T>> QBArrayDivide(const QList<T>& list, qsizetype parts)
{
    const MachTimer timer = MachTimer::startTimer();
    QList<QList<T>> chunks;
    const qsizetype count = std::min(parts, list.size());
    if (count > 0) {
        const qsizetype perChunk = list.size() / count;
        chunks.reserve(count);
        for (qsizetype index = 0; index < count; ++index) {
            const qsizetype length = index == count - 1 ? list.size() - index * perChunk : perChunk;
            chunks.append(list.mid(index * perChunk, length));
        }
    }
    const double seconds = timer.elapsedSeconds();
    if (seconds > 2)
        QBLog(QStringLiteral("QBArrayDivide took %1 seconds.").arg(seconds, 0, 'f', 2));
    return chunks;
}
