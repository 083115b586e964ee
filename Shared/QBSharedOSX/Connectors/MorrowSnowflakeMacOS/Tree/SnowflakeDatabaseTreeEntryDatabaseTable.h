#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The tables folder of a database (every schema, names qualified) or of a
// schema (bare names), listed in the order default schema first, then
// schema and name ignoring case.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTables : public QBDatabaseTreeFolderEntry,
                                                                            public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    // None or empty: every schema of the database.
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }

    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& details, QBError* error);
    static QBDatabaseTreeEntryList sortTables(const QBDatabaseTreeEntryList& tables);
    // The folder's tables or views from the named query, its schema (none:
    // every schema) written as a literal; the query text for reports.
    static QBDatabaseTreeEntryList listObjects(QBDatabaseTreeEntry& folder, const std::shared_ptr<MorrowDBC>& details,
                                               const QString& parentSchema, const QString& title, bool views,
                                               const QString& operation, QString* queryText, QBError* error);

    bool objectExists(const QStringList& objectPath, qint32 objectType) override;
    QBDatabaseTreeEntryPointer addObject(const QStringList& objectPath, qint32 objectType, bool* alreadyExists) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
};

// A table or view: its columns with their key marks.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    // Display mode: 1 always shows "schema.name", -1 unless the schema is the
    // default one, 0 never.
    void initInSchema(const QString& schema, const QString& tableName, const QString& defaultSchema, int displaySchema);

    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryDatabaseTable"); }
    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    // The escaped name, or the escaped path when another default schema is known.
    std::optional<QString> dragDropString() const override;
    void cmdRight() override;
    void tableRenamed(const QString& newName) override;

    const QString& schema() const { return m_schema; }
    QString tableName() const { return tablePath().value_or(QStringList()).value(1); }
    const QString& defaultSchema() const { return m_defaultSchema; }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }

    bool loadEntriesAsync(bool force) override;
    // The column entries, an error entry after those read when the query fails.
    QBDatabaseTreeEntryList loadTableEntries(const std::shared_ptr<MorrowDBC>& details, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_defaultSchema;
    bool m_isView = false;
    bool m_shouldDisplaySchema = false;
};

// A column of a table; its details say "pk", the type and the nullability.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryDatabaseTableColumn"); }
    QIcon image() const override;
    bool canHaveChildren() const override { return false; }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

    QString schema;
    QString tableName;
    bool isPrimaryKey = false;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

// The columns, keys and indexes folders of a table. No entry makes them
// now; they come back from a saved tree state, so they load as stored.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryTableSection : public QBDatabaseTreeFolderEntry {
public:
    QString schema;
    QString tableName;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

// Its columns are the table entry's children: it lists none.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTableColumns : public SnowflakeDatabaseTreeEntryTableSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableColumns"); }
    QString displayName() const override { return QStringLiteral("Columns"); }
    std::optional<QString> dragDropString() const override;
    bool loadEntriesAsync(bool force) override;
};

// The key columns, the primary key's with the key image.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTableKeys : public SnowflakeDatabaseTreeEntryTableSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableKeys"); }
    QString displayName() const override { return QStringLiteral("Keys"); }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadKeys(const std::shared_ptr<MorrowDBC>& details, QBError* error);
};

// The indexes of a (hybrid) table; a view's query lists none.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTableIndexes : public SnowflakeDatabaseTreeEntryTableSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableIndexes"); }
    QString displayName() const override { return QStringLiteral("Indexes"); }
    bool isView = false;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadIndexes(const std::shared_ptr<MorrowDBC>& details, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryTableIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryTableIndex"); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    QString schema;
    QString tableName;
    QString indexName;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
