#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportObjectLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;

// The object export of a MySQL connection. Each exporter appends one
// object's part of the script; a part that cannot be read becomes a comment
// naming the error and the export reports the failure.

// "-- BEGIN TABLE", the DROP, CREATE and INSERTs the settings ask for,
// "-- END TABLE". The rows stream to the file in chunks, counted in the
// same consistent snapshot they are read from.
class MORROWMYSQLCORE_EXPORT MySQLExportTableLogic : public MorrowExportObjectLogic {
public:
    MySQLExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                          ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    bool exportTableData(const std::shared_ptr<MorrowDBC>& dbc, QIODevice* fileHandle,
                         QStringConverter::Encoding encoding, QBError* error = nullptr);

private:
    const QStringList m_tablePath;
    const ProgressBlock m_progressBlock;
    const std::shared_ptr<MorrowExportObjectSettings> m_exportSettings;
    const std::shared_ptr<MorrowDBC> m_dbc;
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
