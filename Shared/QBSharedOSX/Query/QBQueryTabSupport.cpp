#include "Query/QBQueryTabSupport.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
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
#include <QTextCharFormat>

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

namespace {

// Whether the piece holds anything a server runs: code other than statement
// ends, or a MySQL executable comment ("/*! … */").
bool statementHasCode(const QString& text, const SQLMetadataTokenizerOptionsPointer& options)
{
    bool code = false;
    SQLMetadataTokenizer tokenizer(text, options ? options->copy() : nullptr);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QStringView part = QStringView(text).mid(token->range().location, token->range().length);
        switch (token->type()) {
        case SQLParsingStateSingleLineCommentDashDash:
        case SQLParsingStateSingleLineCommentSlashSlash:
            return;
        case SQLParsingStateMultiLineComment:
            code = part.startsWith(u"/*!");
            break;
        case SQLParsingStateUnknown:
            code = std::any_of(part.begin(), part.end(),
                               [](QChar c) { return !c.isSpace() && c != u';' && c != u'/'; });
            break;
        default:
            code = true;
            break;
        }
        stop = code;
    });
    return code;
}

} // namespace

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

QList<std::shared_ptr<QBQueryDetails>> getQueriesToExecute(const std::shared_ptr<MorrowDBC>& dbc, const QString& text,
                                                           QBRange selection, qint64 queryExecutionStyle)
{
    QList<std::shared_ptr<QBQueryDetails>> taken;
    if (!dbc)
        return taken;
    const bool hasSelection = selection.location != QBNotFound && selection.length > 0
        && selection.location < text.size();
    QString toSplit = text;
    qint64 offset = 0;
    quint64 lineOffset = 0;
    if (hasSelection) {
        offset = selection.location;
        lineOffset = quint64(QStringView(text).left(offset).count(QChar(10)));
        const qint64 length = std::min<qint64>(selection.length, text.size() - offset);
        toSplit = text.mid(offset, length);
    }
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    if (!splitter)
        return taken;
    splitter->setQueryToSplit(toSplit);
    splitter->setProcessingForQueryExecution(true);
    const QList<std::shared_ptr<QBQueryDetails>> statements = splitter->splitQueries();
    if (queryExecutionStyle == 0 || hasSelection) {
        taken = statements;
    } else {
        const qint64 caret = selection.location == QBNotFound ? 0 : selection.location;
        if (auto picked = QBQueryDetails::queryDetailsFromArray(statements, caret, text))
            taken.append(picked);
    }
    const auto options = dbc->createPreParserOptions();
    taken.removeIf([&](const std::shared_ptr<QBQueryDetails>& statement) {
        return !statement || !statementHasCode(statement->targetQuery(), options);
    });
    for (const auto& statement : taken) {
        statement->setLineNumberOffset(statement->lineNumberOffset() + lineOffset);
        QBRange range = statement->queryRange();
        if (range.location != QBNotFound)
            range.location += offset;
        statement->setQueryRange(range);
    }
    return taken;
}

bool executedRange(const QList<std::shared_ptr<QBQueryDetails>>& statements, const QString& text, QBRange* range,
                   QBError* error)
{
    *range = QBRange{QBNotFound, 0};
    if (statements.isEmpty() || !statements.first() || !statements.last()
        || statements.first()->queryRange().location == QBNotFound)
        return true;
    const QBRange first = statements.first()->queryRange();
    const QBRange last = statements.last()->queryRange();
    const qint64 span = last.location + last.length - first.location;
    if (span < 0 || text.size() < span || text.size() < first.location + span) {
        if (error)
            *error = invalidQueryRangeError();
        return false;
    }
    *range = QBRange{first.location, span};
    return true;
}

QColor errorMessageColor()
{
    return QBColor::colorNamed(QStringLiteral("MorrowResultsErrorMessageColor"), QColor(Qt::red));
}

void addErrorResultSet(QBDatabaseResultSetHelper& holder, const QString& description)
{
    QString text = description.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QTextCharFormat format;
    format.setForeground(errorMessageColor());
    auto set = holder.createAndAddResultSet();
    set->addMessage(QBStyledText(text, format));
    set->setFinished(true);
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
