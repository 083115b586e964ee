#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSchemaFolder.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

// The sequences of a schema (or of the database); a column drawn from a
// sequence shows it too.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionSequence : public PostgresDatabaseTreeSchemaFolder {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionSequence"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionSequence> create(const QString& parentSchema);

    QString displayName() const override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;

    // The error entry only when nothing was read.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }
};

