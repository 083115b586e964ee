/*
 * Looks up a query by title in the connection details' loader and fills its placeholders with the
 * same details' escaper. Each step that gives nothing ends the call.
 */
#include "Client/MorrowNamedQuery.h"

#include "Client/MorrowDBC.h"
#include "QueryLoaders/QBSystemDatabaseQueryHelper.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QObject>

std::optional<QString> MorrowNamedQuery::filledQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                     const Values& values, QBError* error)
{
    // Missing details and details without a loader both end as a null pointer here, so they share
    // one error.
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc ? dbc->queryLoader() : nullptr;
    if (!queries) {
        QBSetError(error, QBError::withDescription(QStringLiteral("morrow.namedQuery"), 0,
                                                   QObject::tr("No connection details specified.")));
        return std::nullopt;
    }
    const std::optional<QString> text = queries->queryByTitle(title, error);
    // The lookup was handed the caller's error pointer, so nothing is set here that could
    // overwrite its report.
    if (!text)
        return std::nullopt;
    return MorrowQueryTemplate::fill(*text, values, *dbc->escaper(), error);
}
