#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

namespace MSSQLDatabaseTree {
// The named query filled and its rows made into entries; a failure reported under the domain.
QBDatabaseTreeEntryList programmabilityRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                            const MSSQLScript::Values& values, const QString& operation, const QString& domain,
                                            const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error);
} // namespace MSSQLDatabaseTree

// Programmability: stored procedures (with their parameters), functions of
// both kinds and user-defined types of both kinds.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionProgrammability : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionProgrammability"); }
    QString displayName() const override { return QStringLiteral("Programmability"); }
    // Makes its three sections once, whatever the force flag.
    bool loadEntriesAsync(bool force) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionStoredProcedures : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionStoredProcedures"); }
    QString displayName() const override { return QStringLiteral("Stored Procedures"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryStoredProcedure : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryStoredProcedure"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryStoredProcedure> create(const QString& schema, const QString& procedureName);
    QString schema;
    QString procedureName;
    QString displayName() const override { return schema + u'.' + procedureName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    // Loads the parameters.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryStoredProcedureParameter : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryStoredProcedureParameter"); }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QIcon image() const override;
    bool hasMenu() override { return false; }
};

// Functions: table-valued (kind 0), then scalar-valued (kind 1).
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override { return QStringLiteral("Functions"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // Makes its two sub-sections once; a forced reload reloads nothing below.
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFunctionsSection : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFunctionsSection"); }
    qint32 functionType = 0;
    QString displayName() const override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryFunction"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryFunction> create(const QString& displayName, const QString& schema,
                                                                  const QString& functionName);
    QString schema;
    QString functionName;
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};

// Types: user-defined data types (kind 0), then user-defined table types (kind 1).
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTypes : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTypes"); }
    QString displayName() const override { return QStringLiteral("Types"); }
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTypeSection : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTypeSection"); }
    qint32 typeType = 0;
    QString displayName() const override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadUserTypes(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryProgrammabilityType : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryProgrammabilityType"); }
    QString schema;
    QString typeName;
    qint32 userType = 0;
    QIcon image() const override;
    double tableCellHeight() const override { return details().isEmpty() ? 19 : 26; }
    QString tableCellIdentifier() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
