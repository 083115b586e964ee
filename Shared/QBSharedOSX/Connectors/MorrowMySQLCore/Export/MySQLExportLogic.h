#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;

// The object export of a MySQL connection. Each exporter appends one
// object's part of the script; a part that cannot be read becomes a comment
// naming the error and the export reports the failure.

class MORROWMYSQLCORE_EXPORT MySQLExportLogic : public MorrowExportLogic {
public:
    explicit MySQLExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
};

// Foreign-key checks are off while a script loads, as the engine's own dump
// does: tables come in name order, and keys point both ways. The rows'
// texts are written with backslash escapes, whatever server they came from,
// and the script loads in a mode without NO_BACKSLASH_ESCAPES: that mode
// has no escape for a carriage return, which the mariadb client drops from
// a CR LF. The session's modes are restored at the end.
class MORROWMYSQLCORE_EXPORT MySQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    QString scriptPrologue() const override;
    QString scriptEpilogue() const override;
};

// The table's part of the script (see MorrowExportTableLogic), read in a
// consistent snapshot; texts with backslash escapes (see
// MySQLExportSchemaCreationLogic).
class MORROWMYSQLCORE_EXPORT MySQLExportTableLogic : public MorrowExportTableLogic {
public:
    MySQLExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                          ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();

protected:
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString snapshotStatement() const override;
    bool drainsUnreadRows() const override { return true; }
    std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const override;
    bool appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const override;
};

// Views, functions and procedures: always dropped and created again, or a
// failure comment alone when the definition cannot be read. One read from a
// server without backslash escapes is created in that mode.
class MORROWMYSQLCORE_EXPORT MySQLExportRoutineLogic : public MorrowExportObjectLogic {
public:
    enum class Kind { View, Function, Procedure };
    MySQLExportRoutineLogic(Kind kind, const QStringList& path, ProgressBlock progressBlock,
                            std::shared_ptr<MorrowDBC> dbc);
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    // The SQL with every back-quoted name of the database, when it qualifies
    // another name, left unqualified: a view read back into another
    // database then reads the tables there.
    static QString withoutDatabaseQualifier(const QString& sql, const QString& database);

private:
    const Kind m_kind;
    const QStringList m_path;
    const ProgressBlock m_progressBlock;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMYSQLCORE_EXPORT MySQLExportViewLogic : public MySQLExportRoutineLogic {
public:
    MySQLExportViewLogic(const QStringList& path, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
};

class MORROWMYSQLCORE_EXPORT MySQLExportFunctionLogic : public MySQLExportRoutineLogic {
public:
    MySQLExportFunctionLogic(const QStringList& path, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
};

class MORROWMYSQLCORE_EXPORT MySQLExportProcedureLogic : public MySQLExportRoutineLogic {
public:
    MySQLExportProcedureLogic(const QStringList& path, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
};
