#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowClient.h>

#include <QVariantMap>

#include <functional>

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
};
