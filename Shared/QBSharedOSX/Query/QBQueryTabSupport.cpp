#include "Query/QBQueryTabSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <QBCore/Extensions/ColorColorNamed.h>
#include <QBCore/Extensions/StringVeltrane.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

#include <MorrowCore/Client/MorrowQueryCancelHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace QBQueryTabSupport {

SpecialText specialTextForQuery(const QString& text)
{
    if (text.size() > kSpecialTextMaximumLength)
        return SpecialText::None;
    const QString trimmed = text.trimmed();
    if (QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("rate"))
        || QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("rate;")))
        return SpecialText::Rate;
    if (QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("screenshot"))
        || QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("screenshot;")))
        return SpecialText::Screenshot;
    return SpecialText::None;
}

QString formatCount(quint64 count)
{
    // The decimal style of the platform's formatter: grouped, no fraction.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(qulonglong(count));
}

QString pluralEnding(quint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

QString runningStatusText(quint64 statementIndex, quint64 statementCount, quint64 rowTotal, double elapsedSeconds)
{
    const QString duration = QBString::stringFromSeconds(elapsedSeconds, false);
    if (statementCount == 1)
        return QStringLiteral("Running: %1 record%2. %3.").arg(formatCount(rowTotal), pluralEnding(rowTotal), duration);
    return QStringLiteral("Running query %1 of %2. %3 record%4. %5.")
        .arg(formatCount(std::max<quint64>(statementIndex, 1)), formatCount(statementCount), formatCount(rowTotal),
             pluralEnding(rowTotal), duration);
}

QString finishedStatusText(quint64 statementCount, bool withError, quint64 rowTotal, double totalElapsedSeconds,
                           quint64 shownRowLimit)
{
    const QString duration = QBString::stringFromSeconds(totalElapsedSeconds, true);
    const QString rows = formatCount(rowTotal);
    const QString plural = pluralEnding(rowTotal);
    if (statementCount == 1) {
        if (withError)
            return QStringLiteral("Finished with error. %1 record%2. %3.").arg(rows, plural, duration);
        if (shownRowLimit > 0)
            return QStringLiteral("Finished with %1 record%2 (first %3 rows shown). %4.")
                .arg(rows, plural, formatCount(shownRowLimit), duration);
        return QStringLiteral("Finished with %1 record%2. %3.").arg(rows, plural, duration);
    }
    if (withError)
        return QStringLiteral("Finished %1 quer%2 with error. %3 record%4. %5.")
            .arg(QString::number(statementCount), QStringLiteral("ies"), rows, plural, duration);
    return QStringLiteral("Finished %1 quer%2 with %3 record%4. %5.")
        .arg(QString::number(statementCount), QStringLiteral("ies"), rows, plural, duration);
}

QString runButtonTitleWithShortcut(const QString& title, const QString& shortcutDisplay)
{
    const QString shortcut = shortcutDisplay.trimmed();
    if (shortcut.isEmpty())
        return title;
    return QStringLiteral("%1%2").arg(title, QStringLiteral(" %1").arg(shortcut));
}

QBError invalidQueryRangeError()
{
    return QBError::withDescription(QBApplicationIdentifier, kInvalidQueryRangeErrorCode,
                                    QStringLiteral("Query range is invalid for the given input."));
}

RunCount countRun(const QList<std::shared_ptr<QBQueryDetails>>& statements, const QBDatabaseResultSetHelper& holder,
                  bool failed)
{
    QList<qint64> starts;
    for (const auto& set : holder.resultSets()) {
        if (set)
            starts.append(set->queryTextRange().location);
    }
    RunCount count;
    qsizetype last = -1;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (statements.at(i) && starts.contains(statements.at(i)->queryRange().location)) {
            ++count.run;
            last = i;
        }
    }
    if (failed && last >= 0) {
        count.stoppedAtLine = statements.at(last)->lineNumberOffset() + 1;
        count.notRun = quint64(statements.size() - 1 - last);
    }
    return count;
}

QString stoppedText(const RunCount& count)
{
    if (!count.stoppedAtLine)
        return QString();
    if (count.notRun == 0)
        return QStringLiteral("Stopped at the error on line %1.").arg(*count.stoppedAtLine);
    return QStringLiteral("Stopped at the error on line %1: %2 statement%3 not run.")
        .arg(*count.stoppedAtLine)
        .arg(formatCount(count.notRun), pluralEnding(count.notRun));
}

QColor errorMessageColor()
{
    return QBColor::colorNamed(QStringLiteral("MorrowResultsErrorMessageColor"), QColor(Qt::red));
}

void cancelClientInBackground(const std::shared_ptr<MorrowDatabaseClient>& client, std::function<void()> finished)
{
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([client, finished = std::move(finished)] {
        if (client) {
            MorrowQueryCancelHelper::beginCancellingClient(client, [](const QBError& error) {
                if (error.isNull())
                    QBLog(QStringLiteral("Finished cancelling without error."));
                else
                    QBLog(QStringLiteral("Finished cancelling with error: %1.").arg(error.localizedDescription()));
            });
        }
        QThread::msleep(250);
        fc_executeOnMainThread([finished] {
            QBLog(QStringLiteral("Cancelling current query (finished)."));
            finished();
        });
    });
}

} // namespace QBQueryTabSupport

namespace QBResultStacking {

double calculateRectAndSizes(const QList<Grid>& grids, double dividerThickness, double visibleHeight,
                             QList<double>* heights)
{
    heights->clear();
    if (grids.isEmpty())
        return 0;
    const double t = dividerThickness;
    for (qsizetype i = 0; i < grids.size(); ++i) {
        const Grid& grid = grids.at(i);
        double value = kDefaultHeight;
        if (grid.finished)
            value = grid.calculatedHeight == 0 ? kDefaultHeight : grid.calculatedHeight;
        if (i > 0)
            value += t;
        heights->append(value);
    }
    double total = 0;
    for (double value : *heights)
        total += value;
    if (visibleHeight > total) {
        const qint64 plain = qint64(kDefaultHeight);
        const qint64 withDivider = qint64(std::fabs(t + kDefaultHeight));
        QList<qsizetype> flexible;
        for (qsizetype i = 0; i < heights->size(); ++i) {
            const qint64 whole = qint64(heights->at(i));
            if (whole == plain || whole == withDivider)
                flexible.append(i);
        }
        if (!flexible.isEmpty()) {
            for (qsizetype i : flexible)
                total -= double(qint64(heights->at(i)));
            const qint64 share = qint64(visibleHeight - total) / qint64(flexible.size());
            for (qsizetype i : flexible)
                (*heights)[i] = double(share);
        }
        return visibleHeight;
    }
    return std::max(0.0, total);
}

QList<double> dividerPositions(const QList<double>& heights, int paneCount)
{
    QList<double> positions;
    double p = 0;
    for (int i = 0; i + 1 < paneCount && i < heights.size(); ++i) {
        p += heights.at(i);
        positions.append(p);
    }
    return positions;
}

QList<int> paneSizesForDividers(const QList<double>& positions, int paneCount, double dividerThickness,
                                double totalHeight)
{
    QList<int> sizes;
    double start = 0;
    for (int i = 0; i < paneCount; ++i) {
        const double end = i < positions.size() ? positions.at(i) : totalHeight;
        sizes.append(std::max(0, int(std::lround(end - start))));
        start = end + dividerThickness;
    }
    return sizes;
}

} // namespace QBResultStacking
