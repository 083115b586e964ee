/*
 * Builds the status line and Run button texts from plain numbers, keeping no state between calls.
 * The running and finished texts each choose a sentence by the kind of run, and pass row totals
 * through the same grouping and plural helpers so they read alike.
 */
#include "Query/QBQueryStatusTexts.h"

#include <QBCore/Extensions/StringVeltrane.h>

#include <QLocale>

#include <algorithm>

namespace QBQueryStatusTexts {

QString formatCount(quint64 count)
{
    // The decimal style of the platform's formatter: grouped, no fraction.
    QLocale locale = QLocale::system();
    // Clears options such as OmitGroupSeparator that the system locale may carry, so that grouping
    // stays on.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(qulonglong(count));
}

QString pluralEnding(quint64 count)
{
    // Zero takes the plural too: "0 records".
    return count == 1 ? QString() : QStringLiteral("s");
}

QString runningStatusText(quint64 statementIndex, quint64 statementCount, quint64 rowTotal, double elapsedSeconds)
{
    const QString duration = QBString::stringFromSeconds(elapsedSeconds, false);
    if (statementCount == 1)
        return QStringLiteral("Running: %1 record%2. %3.").arg(formatCount(rowTotal), pluralEnding(rowTotal), duration);
    // The index can still be 0 before the first statement is counted, so it is raised to 1 to
    // avoid "query 0 of 5".
    return QStringLiteral("Running query %1 of %2. %3 record%4. %5.")
        .arg(formatCount(std::max<quint64>(statementIndex, 1)), formatCount(statementCount), formatCount(rowTotal),
             pluralEnding(rowTotal), duration);
}

QString runningFromFileStatusText(quint64 statementIndex, int permilleRead, quint64 rowTotal, double elapsedSeconds)
{
    // Thousandths become whole percent by integer division: 405 shows 40, and 999 shows 99, so 100
    // appears only once the whole file is read. The clamp turns the -1 of a run without a file
    // into 0.
    return QStringLiteral("Running query %1 (%2% of the file). %3 record%4. %5.")
        .arg(formatCount(std::max<quint64>(statementIndex, 1)), QString::number(std::clamp(permilleRead, 0, 1000) / 10),
             formatCount(rowTotal), pluralEnding(rowTotal), QBString::stringFromSeconds(elapsedSeconds, false));
}

QString finishedStatusText(quint64 statementCount, bool withError, quint64 rowTotal, double totalElapsedSeconds,
                           quint64 shownRowLimit)
{
    const QString duration = QBString::stringFromSeconds(totalElapsedSeconds, true);
    const QString rows = formatCount(rowTotal);
    const QString plural = pluralEnding(rowTotal);
    // A count of 0 falls through to the plural wording below. The row limit is mentioned only for
    // a single statement without an error, since an error takes precedence.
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
    // A shortcut of only white space counts as none, so the title gets no trailing space.
    const QString shortcut = shortcutDisplay.trimmed();
    if (shortcut.isEmpty())
        return title;
    return QStringLiteral("%1%2").arg(title, QStringLiteral(" %1").arg(shortcut));
}

} // namespace QBQueryStatusTexts
