#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;
class QBError;

// The object export of a PostgreSQL connection: tables and views as SQL
// scripts, after the schemas and the types they need.
class MORROWPOSTGRESCORE_EXPORT PostgresExportLogic : public MorrowExportLogic {
public:
    explicit PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
    QString exportLimitations() const override;
};

// Ahead of the objects: every schema of the chosen objects but public, and
// the enums, domains and composite types the chosen tables' columns use,
// each after the types it is made of.
class MORROWPOSTGRESCORE_EXPORT PostgresExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    explicit PostgresExportSchemaCreationLogic(std::shared_ptr<MorrowDBC> dbc = nullptr);
    void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                         QStringConverter::Encoding targetEncoding) override;
    // The statements; the error of a catalogue query that failed.
    QString schemaCreationText(const QList<MorrowExportableEntryPtr>& entries, QBError* error = nullptr) const;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};

// The table's part of the script (see MorrowExportTableLogic); with its
// CREATE, its foreign keys and the current values of its sequences go to the
// post-script. Its own rows only: a child table is a table of its own in the
// script.
class MORROWPOSTGRESCORE_EXPORT PostgresExportTableLogic : public MorrowExportTableLogic {
public:
    PostgresExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

protected:
    QString rowsSource(const QString& escapedPath) const override;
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
