#include "Query/QBQueryRunCount.h"

#include <QBSharedOSX/Query/QBQueryStatusTexts.h>

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

QBQueryRunCount QBQueryRunCount::count(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                       const QBDatabaseResultSetHelper& holder, bool failed)
{
    QList<qint64> starts;
    for (const auto& set : holder.resultSets()) {
        if (set)
            starts.append(set->queryTextRange().location);
    }
    QBQueryRunCount made;
    qsizetype last = -1;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (statements.at(i) && starts.contains(statements.at(i)->queryRange().location)) {
            ++made.run;
            last = i;
        }
    }
    if (failed && last >= 0) {
        made.stoppedAtLine = statements.at(last)->lineNumberOffset() + 1;
        made.notRun = quint64(statements.size() - 1 - last);
    }
    return made;
}

QString QBQueryRunCount::stoppedText() const
{
    if (!stoppedAtLine)
        return QString();
    if (notRun == 0)
        return QStringLiteral("Stopped at the error on line %1.").arg(*stoppedAtLine);
    return QStringLiteral("Stopped at the error on line %1: %2 statement%3 not run.")
        .arg(*stoppedAtLine)
        .arg(QBQueryStatusTexts::formatCount(notRun), QBQueryStatusTexts::pluralEnding(notRun));
}
