#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The PostgreSQL tree's folders of views and materialized views, functions
// and procedures, user types and sequences, and their entries. A folder
// without a schema lists every schema and names its entries with theirs.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionViews : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionViews"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionViews> create(const QString& parentSchema, bool materializedViews = false);

    const QString& parentSchema() const { return m_parentSchema; }
    bool materializedViews() const { return m_materializedViews; }
    void setMaterializedViews(bool value) { m_materializedViews = value; }
    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadMaterializedViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
    bool m_materializedViews = false;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionFunctions"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionFunctions> create(const QString& parentSchema);

    const QString& parentSchema() const { return m_parentSchema; }
    QString displayName() const override { return QStringLiteral("Functions"); }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    // What was read before a failure stays.
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The routine list for a server version: "…_Pre8.4", "…_Pre11" or the plain title.
    static QString routineListTitle(const QString& serverVersion);
    static QBDatabaseTreeEntryList sortFunctions(QBDatabaseTreeEntryList entries);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryFunction"); }
    // The argument list without parentheses; empty for none.
    static std::shared_ptr<PostgresDatabaseTreeEntryFunction> create(const QStringList& functionPath, const QString& oid,
                                                                     const QString& overload, bool displaySchema,
                                                                     const QString& proKind);

    const QStringList& functionPath() const { return m_functionPath; }
    const QString& functionOverload() const { return m_functionOverload; }
    void setFunctionOverload(const QString& overload) { m_functionOverload = overload; }
    const QString& oid() const { return m_oid; }
    const std::optional<QString>& proKind() const { return m_proKind; }
    bool isProcedure() const { return m_proKind == QStringLiteral("p"); }

    QString displayName() const override;
    QIcon image() const override;
    std::optional<QString> dragDropString() const override { return displayName(); }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool prepareCell(QVariantMap* cell) override;
    void onDoubleClicked() override { cmdDown(); }
    // Opens the routine's CREATE OR REPLACE script in a new query tab.
    void cmdDown() override;
    std::shared_ptr<QBQueryLoader> queryLoaderForAlter() const;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_functionPath;
    QString m_functionOverload;
    QString m_oid;
    std::optional<QString> m_proKind;
    bool m_shouldDisplaySchema = false;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionTypes : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionTypes"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionTypes> create(const QString& parentSchema);

    const QString& parentSchema() const { return m_parentSchema; }
    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTypes(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryObjectType : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryObjectType"); }
    // A user type (composite or another kind) when userType is set, else an enumeration.
    static std::shared_ptr<PostgresDatabaseTreeEntryObjectType> create(const QString& typeName, const QString& schema,
                                                                       bool userType, bool displaySchema);

    const QString& typeName() const { return m_typeName; }
    const QString& schema() const { return m_schema; }
    bool userType() const { return m_userType; }

    QString displayName() const override;
    QString details() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadColumnsForUserType(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadEntriesForEnumType(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    std::shared_ptr<QBQueryLoader> queryLoaderForAlter() const;
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_typeName;
    QString m_schema;
    bool m_userType = false;
    bool m_shouldDisplaySchema = false;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionSequence : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionSequence"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionSequence> create(const QString& parentSchema);

    const QString& parentSchema() const { return m_parentSchema; }
    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadSequences(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySequence : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySequence"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySequence> create(const QString& sequenceName, const QString& schema,
                                                                     bool displaySchema);

    const QString& sequenceName() const { return m_sequenceName; }
    const QString& schema() const { return m_schema; }
    bool canDrop() const { return m_canDrop; }
    void setCanDrop(bool value) { m_canDrop = value; }

    QString displayName() const override;
    QIcon image() const override;
    std::shared_ptr<QBQueryLoader> queryLoaderForAlter() const;
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_sequenceName;
    QString m_schema;
    bool m_canDrop = false;
    bool m_shouldDisplaySchema = false;
};
