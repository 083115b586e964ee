/*
 * Declares the DROP INDEX loader, whose static method also supplies the first half of the
 * drop-and-create script.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "DROP INDEX path".
class MORROWORACLE_EXPORT OracleScriptDropIndexQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropIndexQueryLoader(const QStringList& indexPath, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropIndexQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // Returns the statement without a ';'; a caller that appends more SQL has to add it.
    static QString scriptForDropIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_indexName;
};
