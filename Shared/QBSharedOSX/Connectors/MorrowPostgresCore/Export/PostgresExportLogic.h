#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportObjectLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;

// The object export of a PostgreSQL connection: tables and views as SQL
// scripts. Nothing is written ahead of the objects.
class MORROWPOSTGRESCORE_EXPORT PostgresExportLogic : public MorrowExportLogic {
public:
    explicit PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
};

class MORROWPOSTGRESCORE_EXPORT PostgresExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                         QStringConverter::Encoding targetEncoding) override;
};

// One table between "-- BEGIN TABLE" and "-- END TABLE" lines: its DROP, its
// CREATE (foreign keys go to the post-script) and its rows as INSERTs, as the
// settings ask. A failed step writes a comment naming the error and makes the
// export report it.
class MORROWPOSTGRESCORE_EXPORT PostgresExportTableLogic : public MorrowExportObjectLogic {
public:
    PostgresExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    // The "-- Inserting" comment and the INSERT statements of every row.
    bool exportTableData(const std::shared_ptr<MorrowDBC>& dbc, QIODevice* fileHandle,
                         QStringConverter::Encoding encoding, QBError* error = nullptr);

private:
    QStringList m_tablePath;
    ProgressBlock m_progressBlock;
    std::shared_ptr<MorrowExportObjectSettings> m_exportSettings;
    std::shared_ptr<MorrowDBC> m_dbc;
};

// One view, always dropped and created again, whatever the settings.
class MORROWPOSTGRESCORE_EXPORT PostgresExportViewLogic : public MorrowExportObjectLogic {
public:
    PostgresExportViewLogic(const QStringList& viewPath, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

private:
    QStringList m_viewPath;
    ProgressBlock m_progressBlock;
    std::shared_ptr<MorrowDBC> m_dbc;
};
