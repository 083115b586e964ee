#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QStringList>

#include <memory>

// A folder listing one kind of catalogue object. A failed first load
// shows one error entry; a failed reload shows what it read.
class MORROWORACLE_EXPORT OracleCatalogSection : public QBDatabaseTreeCatalogSection {
public:
    // "New query", a separator and "Refresh".
    QMenu* menu(QWidget* parent) override;
};

// A section of one schema's objects; no schema lists every non-system schema.
class MORROWORACLE_EXPORT OracleSchemaSection : public OracleCatalogSection {
public:
    void initWithParentSchema(const QString& schema) { m_parentSchema = schema; }
    const QString& parentSchema() const { return m_parentSchema; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    // The section's named query over its schema's objects, the clause over the column.
    QBDatabaseTreeEntryList listObjects(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& column,
                                        const QString& operation, const QString& domain,
                                        const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error,
                                        const std::function<void()>& beginRun = {});
    // "<operation> - Failed to load <noun> ..." with the query, or "<operation> success with <count> entries.".
    static void logListing(const QString& operation, const QString& noun, const QString& title, const std::shared_ptr<MorrowDBC>& dbc,
                           const QBError& failure, qsizetype count);

private:
    QString m_parentSchema;
};

// The tables or the views of a schema as table entries, owners shown only
// when the list mixes them; objects created elsewhere join it.
class MORROWORACLE_EXPORT OracleTableListSection : public OracleSchemaSection, public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    virtual bool listsViews() const = 0;
    // The type is not compared; paths are, letter case included.
    bool objectExists(const QStringList& path, qint32 objectType) override;
    // A new entry for the path when the type is the list's and none has it.
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;

protected:
    QBDatabaseTreeEntryList listTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& operation,
                                       const QString& domain, QBError* error);
};

// The views, as table entries marked as views; views created in a query tab join it.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionViews : public OracleTableListSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    bool listsViews() const override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

// Packages, Stored Procedures and Functions, made once without a query.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionProgrammability : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionProgrammability"); }
    QString displayName() const override { return QObject::tr("Programmability"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>&, QBError*) override { return {}; }
    // "New query" alone.
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionPackages : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionPackages"); }
    QString displayName() const override { return QStringLiteral("Packages"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};

// One node per procedure, its arguments in the row.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionStoredProcedures : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionStoredProcedures"); }
    QString displayName() const override { return QStringLiteral("Stored Procedures"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;

protected:
    QBDatabaseTreeEntryList finishLoad(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                    const QBError& error) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

// One node per function (overloads share it), its arguments and return in the row.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionFunctions : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override { return QStringLiteral("Functions"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;

protected:
    QBDatabaseTreeEntryList finishLoad(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                    const QBError& error) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionTypes : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionTypes"); }
    QString displayName() const override { return QObject::tr("Types"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};

// Leaves of the schema sections.

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryFunction"); }
    void initWithDisplayName(const QString& displayName, const QString& functionName, const QString& detailsDisplay);
    QString displayName() const override { return m_displayName; }
    void setDisplayName(const QString& value) override { m_displayName = value; }
    // Wrapped in parentheses unless empty.
    void setFunctionDetails(const QString& text);
    const QString& functionName() const { return m_functionName; }
    void setFunctionName(const QString& name) { m_functionName = name; }
    const QString& owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }
    // [owner, function name] for the scripts.
    QStringList path() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_displayName;
    QString m_functionName;
    QString m_owner;
};

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryStoredProcedure : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryStoredProcedure"); }
    void initWithDisplayName(const QString& displayName, const QString& procedureName, const QString& argumentDisplay);
    const QString& procedureName() const { return m_procedureName; }
    const QString& procedureArgumentDisplay() const { return m_procedureArgumentDisplay; }
    void setProcedureArgumentDisplay(const QString& text) { m_procedureArgumentDisplay = text; }
    const QString& owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }
    // [owner, procedure name] for the scripts.
    QStringList path() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    // The procedure's name and "(arguments)", or "(no arguments)".
    bool prepareCell(QVariantMap* cell) override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_procedureName;
    QString m_procedureArgumentDisplay;
    QString m_owner;
};

// A package: its procedures and functions as plain entries.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionPackage : public OracleCatalogSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionPackage"); }
    const QString& owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }
    QStringList path() const;
    QIcon image() const override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // "Script header as", "Script body as" and "Refresh".
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_owner;
};

// A leaf that can be dropped and scripted: "New query", its drop (none on a
// read-only connection) and, when it has scripts, "Script as".
class MORROWORACLE_EXPORT OracleObjectEntry : public QBDatabaseTreeEntry {
protected:
    struct Scripts {
        std::shared_ptr<QBQueryLoader> create;
        std::shared_ptr<QBQueryLoader> drop;
        std::shared_ptr<QBQueryLoader> dropAndCreate;
    };
    // Without its name (a damaged saved tree) the drop and the scripts are disabled.
    QMenu* objectMenu(QWidget* parent, const QString& dropTitle, const QByteArray& dropAction, bool named,
                      const std::optional<Scripts>& scripts);
};

// A user-defined type [owner, name], shown by its name.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryDatabaseType : public OracleObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryDatabaseType"); }
    void initWithTypePath(const QStringList& path) { m_typePath = path; }
    const std::optional<QStringList>& typePath() const { return m_typePath; }
    QString displayName() const override;
    QIcon image() const override;
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::optional<QStringList> m_typePath;
};
