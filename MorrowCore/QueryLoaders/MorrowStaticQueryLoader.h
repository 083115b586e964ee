#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>

// A loader of a text known up front; it never fails.
class MORROWCORE_EXPORT MorrowStaticQueryLoader : public QBQueryLoader {
public:
    MorrowStaticQueryLoader();
    explicit MorrowStaticQueryLoader(const QString& query);

    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    QString resultQuery() const;
    void setResultQuery(const QString& query);

private:
    mutable std::mutex m_queryMutex;
    QString m_resultQuery;
};
