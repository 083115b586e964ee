/*
 * Declares the tree entries for Oracle tables and views, from the section that lists tables down
 * to the columns, triggers, indexes and foreign keys of a single one. Control runs downwards: the
 * section holds table entries, a table entry loads its columns together with three child sections,
 * and those sections load their own leaves. The table's path [owner, name] ties the levels
 * together and has to be set before a load. Triggers and foreign keys keep that path whole through
 * shared base classes, while indexes keep owner and name as two strings. Saved state goes through
 * paired dictionary overrides, so a new saved field needs a line in both.
 */
#pragma once

#include "MorrowOracleExport.h"
#include "tree/OracleDatabaseTreeSections.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

// The tables of a schema (or of every non-system schema); tables created
// elsewhere join it through the object-added notification.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionTables : public OracleTableListSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    // OracleTableListSection reads this to mark the entries it makes and to choose the object type
    // its addObject accepts: false means tables, type 2, and a view of type 4 is turned down.
    bool listsViews() const override { return false; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The path in capitals, as Oracle keeps unquoted names.
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

// A table or view [owner, name]: its columns, then its triggers, indexes and foreign keys.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryDatabaseTable"); }
    void initWithTablePath(const QStringList& path);
    // An unset path reads as an empty list, so callers such as objectExists can compare paths
    // without testing the optional first. The result therefore does not tell an unset path from an
    // empty one.
    QStringList path() const { return tablePath().value_or(QStringList()); }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    bool displaySchema() const { return m_displaySchema; }
    // Set by listTables after the last row, because whether owners are mixed is known only then:
    // true unless the list has exactly one owner.
    void setDisplaySchema(bool value) { m_displaySchema = value; }

    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    std::optional<QString> dragDropString() const override;
    // The same numbers are compared in OracleTableListSection::addObject, 4 for a view and 2 for a
    // table, so the two places must change together.
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    void tableRenamed(const QString& newName) override;

    bool loadEntriesAsync(bool force) override;
    // The columns and the three sections; without a path, nothing is asked.
    QBDatabaseTreeEntryList loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The same, with the schema of the Tables section for a one-name path.
    QBDatabaseTreeEntryList loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc, const QString& sectionSchema, QBError* error);
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* createExportMenuItem(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString sectionSchema() const;

    bool m_isView = false;
    bool m_displaySchema = false;
};

// A column below a table or view. The path of its table and the primary key flag are fields of
// this class, which is why it overrides both dictionary methods.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryDatabaseTableColumn"); }
    // Optional, so a column whose table was not set can be told from one given an empty path;
    // callers must test it before reading the list.
    const std::optional<QStringList>& tablePath() const { return m_tablePath; }
    void setTablePath(const std::optional<QStringList>& path) { m_tablePath = path; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    QIcon image() const override;
    // The height and the cell identifier below go together, and trigger and index entries return
    // the same pair.
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::optional<QStringList> m_tablePath;
    bool m_isPrimaryKey = false;
};

// The sections below a table.

// A section of one table's objects, by the table's path.
class MORROWORACLE_EXPORT OracleTablePathSection : public OracleCatalogSection {
public:
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
};

// Adds just its names and its query; the table's path and the saving of it come from
// OracleTablePathSection.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionTriggers : public OracleTablePathSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionTriggers"); }
    QString displayName() const override { return QObject::tr("Triggers"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};

// Unlike the trigger and foreign key sections, this one holds no path: owner and name are separate
// strings set by separate calls, which is why it has saving overrides of its own.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionIndexes : public OracleCatalogSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionIndexes"); }
    QString displayName() const override { return QObject::tr("Indexes"); }
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }
    // Empty in trees saved before the owner was kept: the name alone then.
    const QString& tableOwner() const { return m_tableOwner; }
    void setTableOwner(const QString& owner) { m_tableOwner = owner; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_tableName;
    QString m_tableOwner;
};

class MORROWORACLE_EXPORT OracleDatabaseTreeSectionForeignKeys : public OracleTablePathSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeSectionForeignKeys"); }
    QString displayName() const override { return QObject::tr("Foreign keys"); }
    void initWithTablePath(const QStringList& path) { setTablePath(path); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};

// Leaves of the table sections.

// An object of a table with a path of its own [owner, name], which the saved
// tree keeps under "triggerPath" for triggers and keys alike.
class MORROWORACLE_EXPORT OracleTableObjectEntry : public OracleObjectEntry {
public:
    const QStringList& tablePath() const { return m_tablePath; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    // Both arguments are string lists of the same shape, so the compiler cannot catch a swap: the
    // object's own path comes first, the table's second. For a trigger T_AUDIT on the table EMP of
    // HR that is [HR, T_AUDIT], then [HR, EMP].
    void setPaths(const QStringList& objectPath, const QStringList& tablePath);
    // Derived classes publish this under their own names, trigger() and key(), so a change to it
    // reaches both.
    const QStringList& objectPath() const { return m_objectPath; }

private:
    QStringList m_objectPath;
    QStringList m_tablePath;
};

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryTableTrigger : public OracleTableObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryTableTrigger"); }
    void initWithTrigger(const QStringList& trigger, const QStringList& tablePath) { setPaths(trigger, tablePath); }
    const QStringList& trigger() const { return objectPath(); }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;
};

// An index keeps three plain strings instead of the two paths of OracleTableObjectEntry, so it
// derives from OracleObjectEntry directly and overrides the saving itself.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryTableIndex : public OracleObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryTableIndex"); }
    // Takes no owner. The owner comes through setTableOwner, and indexPath needs it, so the two
    // calls belong together when an entry is made.
    void initWithIndexName(const QString& indexName, const QString& tableName);
    const QString& indexName() const { return m_indexName; }
    const QString& tableName() const { return m_tableName; }
    const QString& tableOwner() const { return m_tableOwner; }
    void setTableOwner(const QString& owner) { m_tableOwner = owner; }
    // [table owner, index name] for the scripts.
    QStringList indexPath() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_indexName;
    QString m_tableName;
    QString m_tableOwner;
};

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryTableForeignKey : public OracleTableObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryTableForeignKey"); }
    // Key path first, table path second, as setPaths expects; the first is what key() gives back.
    void initWithKey(const QStringList& key, const QStringList& tablePath) { setPaths(key, tablePath); }
    const QStringList& key() const { return objectPath(); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
};
