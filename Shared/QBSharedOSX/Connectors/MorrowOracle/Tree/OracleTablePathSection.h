#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleCatalogSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

// The sections below a table.

// A section of one table's objects, by the table's path.
class MORROWORACLE_EXPORT OracleTablePathSection : public OracleCatalogSection {
public:
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
};
