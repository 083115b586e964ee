#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowClient.h>

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QBDatabaseResultSetHelper;
class QBNoSQLFilter;

// A client of a document database.
class MORROWCORE_EXPORT MorrowNoSQLClient {
public:
    virtual ~MorrowNoSQLClient();
    // Runs the document filter, filling the run's result holder.
    virtual bool executeFilter(const QBNoSQLFilter& filter, std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                               const QVariantMap& parameters, const std::function<void()>& block,
                               const std::function<void()>& newResultsBlock,
                               const std::function<void()>& newMessagesBlock, QBError* error = nullptr) = 0;
    // The collection names of the connection's database.
    virtual std::optional<QStringList> listCollections(QBError* error = nullptr) = 0;
    // The field names of the collection (the path's last part).
    virtual std::optional<QStringList> listColumnsInCollection(const QStringList& collectionPath,
                                                               QBError* error = nullptr) = 0;
};
