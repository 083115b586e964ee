#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;

// The object export of a MySQL connection. Each exporter appends one
// object's part of the script; a part that cannot be read becomes a comment
// naming the error and the export reports the failure.

class MORROWMYSQLCORE_EXPORT MySQLExportLogic : public MorrowExportLogic {
public:
    explicit MySQLExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
    QString exportLimitations() const override;
    // The views using objects of other databases, with those objects.
    QString exportNotes(QBError* error) override;
    QString copyLimitations() const override;
    QString copyNotes(QBError* error) override;
    // One session in one consistent snapshot (MySQLExportSnapshot), with
    // sessions beside it for the large tables it may read in parts: those
    // of the database, or of the entries.
    std::shared_ptr<MorrowExportSnapshot> openSnapshot(QBError* error) override;
    std::shared_ptr<MorrowExportSnapshot> openSnapshotFor(const QList<MorrowExportableEntryPtr>& entries, QBError* error) override;

private:
    std::shared_ptr<MorrowExportSnapshot> openSnapshotOf(const QList<QStringList>* tables, QBError* error);
    QString notesFor(const QString& carrier, QBError* error);
};

// What the library's files of this concern share.
namespace MySQLExport {
inline const QString mySQLExportErrorDomain = QStringLiteral("MySQLExportTableLogic");
} // namespace MySQLExport
