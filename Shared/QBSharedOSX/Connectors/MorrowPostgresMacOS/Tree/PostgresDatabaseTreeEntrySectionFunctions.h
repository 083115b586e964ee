#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSchemaFolder.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The routines of a schema (or of the database), functions and procedures.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionFunctions : public PostgresDatabaseTreeSchemaFolder {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionFunctions"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionFunctions> create(const QString& parentSchema);

    QString displayName() const override { return QStringLiteral("Functions"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // What was read before a failure stays.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The routine list for a server version: "…_Pre8.4", "…_Pre11" or the plain title.
    static QString routineListTitle(const QString& serverVersion);
    static QBDatabaseTreeEntryList sortFunctions(QBDatabaseTreeEntryList entries);
    QMenu* menu(QWidget* parent) override;
    // The error entry only when nothing was read.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

