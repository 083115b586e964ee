#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSchemaFolder.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

// The user types of a schema (or of the database): composite types with
// their attributes, enumerations with their labels.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionTypes : public PostgresDatabaseTreeSchemaFolder {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionTypes"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionTypes> create(const QString& parentSchema);

    QString displayName() const override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;

    // The error entry only when nothing was read.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }
};

