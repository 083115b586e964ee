#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>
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

// The table's part of the script (see MorrowExportTableLogic); its foreign
// keys go to the post-script.
class MORROWPOSTGRESCORE_EXPORT PostgresExportTableLogic : public MorrowExportTableLogic {
public:
    PostgresExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();

protected:
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString snapshotStatement() const override;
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
