#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

// The script begins as the engine's own dump does: the session's character
// set, time zone, checks and modes saved, then utf8mb4 (the stock client
// may speak utf8mb3, which has no 4-byte characters), UTC (the zone the
// rows' TIMESTAMPs are read in) and no foreign-key checks (tables come in
// name order, and keys point both ways); the saved values come back at the
// end. The rows' texts are written with backslash escapes, whatever server
// they came from, and the script loads in a mode without
// NO_BACKSLASH_ESCAPES: that mode has no escape for a carriage return,
// which the mariadb client drops from a CR LF.
//
// Ahead of the objects of a single script, after the session settings
// whichever of the two the caller writes first, each chosen view is made as
// a stand-in of its columns, so a view may use another whatever their order;
// its own definition replaces it in its place.
class MORROWMYSQLCORE_EXPORT MySQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    explicit MySQLExportSchemaCreationLogic(std::shared_ptr<MorrowDBC> dbc = nullptr);
    void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                         QStringConverter::Encoding targetEncoding) override;
    QString scriptPrologue() const override;
    QString scriptEpilogue() const override;
    // The stand-ins of the views among the entries; the error of a catalogue query that failed.
    QString viewStandIns(const QList<MorrowExportableEntryPtr>& entries, QBError* error = nullptr) const;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
    QString m_standIns;
    // Whether the prologue was asked for before the prelude was made.
    mutable bool m_prologueWritten = false;
};
