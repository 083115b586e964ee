#pragma once

#include "MorrowPostgresMacOSExport.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The tables folders of the PostgreSQL tree and what stands below a table:
// its columns (a column drawn from a sequence opens to it), the tables that
// inherit from it, and its indexes and triggers folders.

namespace PostgresTableType {
constexpr quint64 table = 0;
constexpr quint64 externalTable = 1;
constexpr quint64 view = 2;
constexpr quint64 materializedView = 3;
constexpr quint64 foreignTable = 4;
} // namespace PostgresTableType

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
    bool loadEntriesAsync(bool force) override;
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

private:
    QBDatabaseTreeEntryList loadNamedTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& kind, const QString& title,
                                            const QString& schemaColumn, QBError* error);

    quint64 m_tableType = 0;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryDatabaseTable"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTable> create(const QString& schema, const QString& tableName,
                                                                         bool displaySchema, quint64 tableType = 0);
    void customInit() override { setCanHaveChildren(true); }

    const QString& schema() const { return m_schema; }
    void setSchema(const QString& schema) { m_schema = schema; }
    QString tableName() const;
    bool displaySchema() const { return m_shouldDisplaySchema; }
    quint64 tableType() const { return m_tableType; }
    void setTableType(quint64 type) { m_tableType = type; }

    QString displayName() const override;
    QIcon image() const override;
    bool hasMenu() override { return true; }
    std::optional<QString> dragDropString() const override;
    qint32 SQLObjectType() const override;
    void tableRenamed(const QString& newName) override;
    void cmdRight() override;

    // A reload keeps the old children until the new list arrives.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadEntriesForTable(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadColumnsForExternalTable(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadColumnsForMateralizedView(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    // Built anew each time: by kind and by whether the connection is read-only.
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* createExportMenuItem(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QBDatabaseTreeEntryList loadNamedColumns(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& operation,
                                             const std::function<void(class DatabaseResultSet&, class PostgresDatabaseTreeEntryDatabaseTableColumn&)>& fill,
                                             QBError* error);

    QString m_schema;
    bool m_shouldDisplaySchema = false;
    quint64 m_tableType = 0;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryDatabaseTableColumn"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTableColumn> create(const QStringList& tablePath);

    const QStringList& tablePath() const { return m_tablePath; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    const QString& sequenceName() const { return m_sequenceName; }
    void setSequenceName(const QString& name) { m_sequenceName = name; }
    const QString& columnIdentity() const { return m_columnIdentity; }
    void setColumnIdentity(const QString& identity) { m_columnIdentity = identity; }

    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    bool canHaveChildren() const override { return !m_sequenceName.isEmpty(); }
    // The column's sequence, made on first request and kept.
    const std::optional<QBDatabaseTreeEntryList>& childTreeEntries() const override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
    bool m_isPrimaryKey = false;
    QString m_sequenceName;
    QString m_columnIdentity;
    mutable std::optional<QBDatabaseTreeEntryList> m_sequenceChild;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryInheritedTables : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryInheritedTables"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryInheritedTables> create(const QStringList& parentTablePath);

    const QStringList& tablePath() const { return m_tablePath; }
    QString displayName() const override { return QStringLiteral("Inherited Tables"); }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
};
