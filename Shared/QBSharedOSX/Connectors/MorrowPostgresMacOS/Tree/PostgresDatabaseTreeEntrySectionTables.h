#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSchemaFolder.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionTables : public PostgresDatabaseTreeSchemaFolder,
                                                                          public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionTables"); }
    // The schema may be empty: the folder lists every schema.
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionTables> create(const QString& parentSchema, quint64 tableType = 0);

    quint64 tableType() const { return m_tableType; }
    void setTableType(quint64 type) { m_tableType = type; }
    QString displayName() const override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // Empties the folder, then lists again.
    // A reload shows the spinner, not stale names, while it runs.
    bool loadEntriesAsync(bool force) override;
    // The tables of the folder's kind: plain, external or foreign.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadExternalTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadForeignTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    static QBDatabaseTreeEntryList sortTables(QBDatabaseTreeEntryList tables);

    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;

    QMenu* menu(QWidget* parent) override;
    QMenu* createExportMenuItem(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    QBDatabaseTreeEntryList loadNamedTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& kind, const QString& title,
                                            const QString& schemaColumn, QBError* error);

    quint64 m_tableType = 0;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
