#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>

class QBError;

// Ahead of the objects: every schema of the chosen objects but public, every
// extension of the database (CREATE EXTENSION IF NOT EXISTS, in its schema)
// but the procedural language every database has, the collations of
// their columns, and the enums, domains, composite and range types the chosen
// tables' columns use, each after the types it is made of and each passed
// over by a second load.
class MORROWPOSTGRESCORE_EXPORT PostgresExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    explicit PostgresExportSchemaCreationLogic(std::shared_ptr<MorrowDBC> dbc = nullptr);
    void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                         QStringConverter::Encoding targetEncoding) override;
    // The session a script's values are read in, whatever the loader's
    // (its client encoding, its reading of backslashes), as the dump tool sets it.
    QString scriptPrologue() const override;
    QString scriptEpilogue() const override;
    // The statements; the error of a catalogue query that failed.
    QString schemaCreationText(const QList<MorrowExportableEntryPtr>& entries, QBError* error = nullptr) const;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
