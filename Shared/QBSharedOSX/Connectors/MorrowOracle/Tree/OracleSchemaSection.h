#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

// A section of one schema's objects; no schema lists every non-system schema.
class MORROWORACLE_EXPORT OracleSchemaSection : public OracleCatalogSection {
public:
    void initWithParentSchema(const QString& schema) { m_parentSchema = schema; }
    const QString& parentSchema() const { return m_parentSchema; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    // The section's named query over its schema's objects, the clause over the column.
    QBDatabaseTreeEntryList listObjects(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& column,
                                        const QString& operation, const QString& domain,
                                        const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error,
                                        const std::function<void()>& beginRun = {});
    // "<operation> - Failed to load <noun> ..." with the query, or "<operation> success with <count> entries.".
    static void logListing(const QString& operation, const QString& noun, const QString& title, const std::shared_ptr<MorrowDBC>& dbc,
                           const QBError& failure, qsizetype count);

private:
    QString m_parentSchema;
};
