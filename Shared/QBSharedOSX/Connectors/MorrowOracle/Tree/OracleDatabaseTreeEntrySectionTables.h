#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleTableListSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

// The tables of a schema (or of every non-system schema); tables created
// elsewhere join it through the object-added notification.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionTables : public OracleTableListSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    bool listsViews() const override { return false; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The path in capitals, as Oracle keeps unquoted names.
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
