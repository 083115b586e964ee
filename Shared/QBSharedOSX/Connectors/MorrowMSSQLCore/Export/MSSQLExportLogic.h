#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>

#include <QStringList>

// The object export of a SQL Server connection: one T-SQL script with the
// schemas the objects live in, then each object. A part that cannot be read
// becomes a comment naming the error (never a DROP without its CREATE) and
// the export reports the failure.

class MORROWMSSQLCORE_EXPORT MSSQLExportLogic : public MorrowExportLogic {
public:
    explicit MSSQLExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
};

// CREATE SCHEMA, behind an existence test, of every schema of the entries
// but dbo and sys, in name order.
class MORROWMSSQLCORE_EXPORT MSSQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                         QStringConverter::Encoding targetEncoding) override;
    // The script of one schema.
    static QString schemaCreationText(const QString& schema);
};

// A table: guarded DROP, CREATE (its keys and triggers after every table),
// rows as INSERTs between IDENTITY_INSERT ON and OFF when the table has an
// identity column (or its columns cannot be read), line breaks in texts
// written as CHAR(13) and CHAR(10).
class MORROWMSSQLCORE_EXPORT MSSQLExportTableLogic : public MorrowExportTableLogic {
public:
    MSSQLExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                          ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    // A text literal with its line breaks concatenated in as CHAR(13)/CHAR(10).
    static QString literalWithLineBreaks(const QString& literal);

protected:
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString snapshotStatement() const override;
    QString snapshotEndStatement() const override;
    QString rowsPrologue() override;
    QString rowsEpilogue() override;
    std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const override;
};

// Views, functions, procedures and data types: always dropped and created
// again, whatever the settings; an encrypted procedure is a comment line.
class MORROWMSSQLCORE_EXPORT MSSQLExportRoutineLogic : public MorrowExportObjectLogic {
public:
    enum class Kind { View, Function, Procedure, Type };
    MSSQLExportRoutineLogic(Kind kind, const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    static Factory factory(Kind kind);

private:
    const Kind m_kind;
    const QStringList m_path;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
