#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLObject.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class SQLiteChange;
class SQLiteTableColumn;
class SQLiteTableForeignKey;
class SQLiteTableIndex;
class SQLiteTableTrigger;

// One entry of a UNIQUE column group: a column of the table and its sort
// order ("ASC", "DESC", or none).
struct SQLiteUniqueColumnEntry {
    std::shared_ptr<SQLiteTableColumn> column;
    std::optional<QString> sortOrder;
};
using SQLiteUniqueColumnGroup = QList<SQLiteUniqueColumnEntry>;

// A column that the catalogue's column list leaves out (a generated
// column): its stored definition, and the column it follows (empty when it
// comes first).
struct SQLiteGeneratedColumn {
    QString definition;
    QString afterColumn;
    // Its name, unquoted, and whether SQLite stores its values (STORED) or
    // computes them when read (VIRTUAL).
    QString name = {};
    bool stored = false;
};

// An index SQLite keeps for a UNIQUE or PRIMARY KEY constraint of the
// table ("sqlite_autoindex_…"): shown beside the table's own indexes, never
// made by a CREATE INDEX (the constraint makes it).
struct SQLiteConstraintIndex {
    QString name;
    QStringList columnNames;
    // From a PRIMARY KEY (else a UNIQUE constraint).
    bool primaryKey = false;
};

// The in-memory model of one SQLite table or view. Names are kept unquoted
// and quoted only when SQL text is made. Models read from the database are
// never edited: editors work on a copyTable() copy. Every list is replaced
// as a whole when an element is added or removed, so holders of the old
// list keep its old contents. Hold models in a shared_ptr: new columns,
// indexes and copies point back at the table through it.
class MORROWSQLITE_EXPORT SQLiteTable : public SQLObject, public std::enable_shared_from_this<SQLiteTable> {
public:
    using Columns = QList<std::shared_ptr<SQLiteTableColumn>>;
    using Indexes = QList<std::shared_ptr<SQLiteTableIndex>>;
    using ForeignKeys = QList<std::shared_ptr<SQLiteTableForeignKey>>;
    using Triggers = QList<std::shared_ptr<SQLiteTableTrigger>>;

    SQLiteTable();
    ~SQLiteTable() override;

    // The identifier quoting of the connector: a plain ASCII name
    // (SQLiteEscaper::isPlainName) that is no keyword stays bare, anything
    // else goes in double quotes with inner double quotes doubled.
    // Quote characters are part of the name and are never stripped.
    static QString escapeTableNamed(const QString& name);

    QString nameForQuery() const override;
    // "Table: name" or "View: name".
    QString displayName() const override;
    QString generateDrop() const override;
    // The tree image's resource name.
    QString imageName() const;
    bool canBeModified() const;
    // A table goes through a temporary name (two ALTER TABLE statements); a
    // view is dropped and created again from its SELECT part (empty when
    // that part cannot be found).
    QStringList generateRenameTable(const QString& newName) const;

    // An independent model for editing: its columns belong to it, and its
    // primary keys, unique groups and index columns refer to its own columns.
    std::shared_ptr<SQLiteTable> copyTable() const;
    // Element-wise copies; column copies still name this table as parent,
    // and the unique groups name the column copies.
    std::shared_ptr<SQLiteTable> copy() const;

    // Each appends a new object with a unique default name and returns it.
    std::shared_ptr<SQLiteTableColumn> addDefaultColumn(const QString& name = QString());
    std::shared_ptr<SQLiteTableIndex> addDefaultIndex();
    std::shared_ptr<SQLiteTableTrigger> addDefaultTrigger();
    std::shared_ptr<SQLiteTableForeignKey> addDefaultForeignKey();

    // Carries the removal into foreign keys, indexes and primary keys.
    // Generated columns that followed it follow its predecessor; clauses
    // that name it stay, so SQLite refuses the rebuild rather than losing
    // them.
    void removeColumnAtIndex(qsizetype index);
    // Carries the new name into indexes, foreign keys, and the stored
    // clauses of columns, generated columns and CHECK constraints.
    void renameColumn(const QString& oldName, const QString& newName);
    void removeIndexAtIndex(qsizetype index);
    void removeTriggerAtIndex(qsizetype index);
    void removeForeignKeyAtIndex(qsizetype index);
    void addTrigger(const std::shared_ptr<SQLiteTableTrigger>& trigger);
    QStringList queriesForTriggers() const;
    // The SELECT part of a view's stored CREATE text; nothing when it cannot
    // be told apart.
    std::optional<QString> origionalSQLViewStatement() const;
    QStringList columnNames() const;
    // This view's stored SQL with every reference to the table `oldName`
    // after its head rewritten to `newName`; unchanged when the SELECT part
    // cannot be told apart.
    QString changesForTableNameForView(const QString& oldName, const QString& newName) const;
    // A record that rewrites this table's foreign keys to the renamed table,
    // or nothing when none refers to it.
    std::shared_ptr<SQLiteChange> changeForTable(const QString& oldName, const QString& newName) const;
    QString description() const;

    const QList<SQLiteUniqueColumnGroup>& uniqueColumns() const { return m_uniqueColumns; }
    void setUniqueColumns(const QList<SQLiteUniqueColumnGroup>& value) { m_uniqueColumns = value; }
    bool withoutRowId() const { return m_withoutRowId; }
    void setWithoutRowId(bool value) { m_withoutRowId = value; }
    // A virtual table of the CSV file module.
    bool isVirtual() const { return m_isVirtual; }
    const QString& virtualModDetails() const { return m_virtualModDetails; }
    void setVirtualModDetails(const QString& value);
    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    // A number, or invalid when unknown.
    const QVariant& rowCount() const { return m_rowCount; }
    void setRowCount(const QVariant& value)
    {
        m_rowCount = value;
        m_rowCountUnreadable = false;
    }
    // The count could not be read: no count is shown (0 would be one).
    bool rowCountUnreadable() const { return m_rowCountUnreadable; }
    void setRowCountUnreadable()
    {
        m_rowCount = QVariant();
        m_rowCountUnreadable = true;
    }
    const Columns& columns() const { return m_columns; }
    void setColumns(const Columns& value) { m_columns = value; }
    const Columns& primaryKeys() const { return m_primaryKeys; }
    void setPrimaryKeys(const Columns& value) { m_primaryKeys = value; }
    const Triggers& triggers() const { return m_triggers; }
    void setTriggers(const Triggers& value) { m_triggers = value; }
    const Indexes& indexes() const { return m_indexes; }
    void setIndexes(const Indexes& value) { m_indexes = value; }
    const QList<SQLiteConstraintIndex>& constraintIndexes() const { return m_constraintIndexes; }
    void setConstraintIndexes(const QList<SQLiteConstraintIndex>& value) { m_constraintIndexes = value; }
    const ForeignKeys& foreignKeys() const { return m_foreignKeys; }
    void setForeignKeys(const ForeignKeys& value) { m_foreignKeys = value; }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    const QString& origionalSQL() const { return m_origionalSQL; }
    void setOrigionalSQL(const QString& value) { m_origionalSQL = value; }
    bool isStrict() const { return m_isStrict; }
    void setIsStrict(bool value) { m_isStrict = value; }
    // What the stored CREATE text declares beyond the catalogue's columns,
    // keys and indexes, written back by the CREATE text.
    const QList<SQLiteGeneratedColumn>& generatedColumns() const { return m_generatedColumns; }
    void setGeneratedColumns(const QList<SQLiteGeneratedColumn>& value) { m_generatedColumns = value; }
    // The table-level CHECK constraints as written.
    const QStringList& checkConstraints() const { return m_checkConstraints; }
    void setCheckConstraints(const QStringList& value) { m_checkConstraints = value; }

private:
    QList<SQLiteUniqueColumnGroup> m_uniqueColumns;
    bool m_withoutRowId = false;
    bool m_isVirtual = false;
    QString m_virtualModDetails;
    QString m_name;
    QVariant m_rowCount;
    bool m_rowCountUnreadable = false;
    Columns m_columns;
    Columns m_primaryKeys;
    Triggers m_triggers;
    Indexes m_indexes;
    QList<SQLiteConstraintIndex> m_constraintIndexes;
    ForeignKeys m_foreignKeys;
    bool m_isView = false;
    QString m_origionalSQL;
    bool m_isStrict = false;
    QList<SQLiteGeneratedColumn> m_generatedColumns;
    QStringList m_checkConstraints;
};
