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
// does: tables come in name order, and keys point both ways. Texts written
// for a server without backslash escapes load in that mode wherever the
// script goes.
class MORROWMYSQLCORE_EXPORT MySQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    explicit MySQLExportSchemaCreationLogic(bool literalsWithoutBackslashEscapes = false);
    QString scriptPrologue() const override;
    QString scriptEpilogue() const override;

private:
    const bool m_literalsWithoutBackslashEscapes;
};

// The table's part of the script (see MorrowExportTableLogic), read in a
// consistent snapshot.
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
};

// Views, functions and procedures: always dropped and created again, or a
// failure comment alone when the definition cannot be read.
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
