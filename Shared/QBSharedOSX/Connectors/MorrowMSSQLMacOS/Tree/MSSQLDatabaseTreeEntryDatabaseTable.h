#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QSet>

#include <memory>
#include <optional>

// The tables of a database, one flat list without hidden schemas; tables
// created elsewhere join it through the object-added notification.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTables : public QBDatabaseTreeFolderEntry,
                                                                    public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::optional<QString> m_defaultSchemaName;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

// The views of a database, without hidden schemas, as table entries marked as views.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionViews : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

// A table or view: [schema, name] (or [name]); it expands into Columns,
// Keys, Indexes, Triggers and Constraints.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryDatabaseTable"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryDatabaseTable> create(const QStringList& path, bool isView = false);

    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    QStringList path() const { return tablePath().value_or(QStringList()); }
    QString schema() const { return path().value(0); }
    QString name() const { return path().value(path().size() - 1); }
    std::optional<QStringList> fullTablePath() const override;
    // After a rename: the new path, and every column entry below takes the new table name.
    void tableRenamedToPath(const QStringList& newPath);

    QString displayName() const override;
    bool canHaveChildren() const override { return true; }
    QIcon image() const override;
    std::optional<QString> dragDropString() const override;
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    // Makes the five sections at once (forwards a forced reload to them); answers false.
    bool loadEntriesAsync(bool force) override;
    void cmdRight() override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isView = false;
    QString m_defaultSchemaName;
};

// The sections below a table: each loads one kind of detail of its table.
class MORROWMSSQLMACOS_EXPORT MSSQLTableSection : public QBDatabaseTreeCatalogSection {
public:
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    QString schema() const { return m_tablePath.value(0); }
    QString tableName() const { return m_tablePath.value(m_tablePath.size() - 1); }
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    // A failed reload keeps the rows it showed beside the error entry.
    QBDatabaseTreeEntryList finishLoad(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                       const QBError& error) override;
    // The named query's rows made into leaves; a failure reported under the domain.
    QBDatabaseTreeEntryList rowsOf(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& domain,
                                   const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error);

private:
    QStringList m_tablePath;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableColumns : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableColumns"); }
    QString displayName() const override { return QStringLiteral("Columns"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The escaped names of every column, joined by ", ".
    std::optional<QString> dragDropString() const override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableKeys : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableKeys"); }
    QString displayName() const override { return QStringLiteral("Keys"); }
    // Images are made on the main thread, once the keys are there.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QBDatabaseTreeEntryList loadKeys(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* primary, QBError* error);
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableIndexes : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableIndexes"); }
    QString displayName() const override { return QStringLiteral("Indexes"); }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isView = false;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableTriggers : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableTriggers"); }
    QString displayName() const override { return QStringLiteral("Triggers"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableConstraints : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableConstraints"); }
    QString displayName() const override { return QStringLiteral("Constraints"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
};

// Leaves.

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryDatabaseTableColumn"); }
    QString schema;
    QString tableName;
    bool isPrimaryKey = false;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryTableIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryTableIndex"); }
    QString schema;
    QString tableName;
    QString indexName;
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryTableTrigger : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryTableTrigger"); }
    QString schema;
    QString triggerName;
    const QString& triggerSQL() const { return m_triggerSQL; }
    // Keeps the SQL and makes the ALTER, DROP and DROP-and-CREATE texts; the name comes first.
    void setTriggerSQL(const QString& sql);
    const QString& alterSQL() const { return m_alterSQL; }
    const QString& dropSQL() const { return m_dropSQL; }
    const QString& dropAndCreateSQL() const { return m_dropAndCreateSQL; }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_triggerSQL;
    QString m_alterSQL;
    QString m_dropSQL;
    QString m_dropAndCreateSQL;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryTableConstraint : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryTableConstraint"); }
    // A default as stored, without its wrapping parentheses: ((0)) gives 0.
    static QString cleanedDefault(QString definition);
    QStringList tablePath;
    QString targetColumn;
    QString constraintName;
    QString constraintDefinition;
    QString defaultValue;
    QString createSQL() const;
    QString dropSQL() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
