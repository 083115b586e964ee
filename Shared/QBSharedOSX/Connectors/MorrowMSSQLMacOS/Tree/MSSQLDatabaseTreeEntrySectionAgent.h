#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QVariant>

// The server's "SQL Server Agent" folder with its "Jobs", and an Azure
// database's "Federations". Their actions are the context helper's.

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionAgent : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionAgent"); }
    QString displayName() const override { return QStringLiteral("SQL Server Agent"); }
    bool hasMenu() override { return false; }
    // Makes its Jobs folder once, whatever the force flag.
    bool loadEntriesAsync(bool force) override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionAgentJobs : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionAgentJobs"); }
    QString displayName() const override { return QStringLiteral("Jobs"); }
    // A forced load starts from no jobs; a failure shows its error only when none was read.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadJobs(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryAgentJob : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryAgentJob"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryAgentJob> create(const QVariant& jobId, const QString& jobName);
    const QVariant& jobId() const { return m_jobId; }
    const QString& jobName() const { return m_jobName; }
    QString displayName() const override { return m_jobName; }
    bool canHaveChildren() const override { return false; }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QVariant m_jobId;
    QString m_jobName;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFederations : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFederations"); }
    QString displayName() const override { return QStringLiteral("Federations"); }
    // Keeps the shown federations until the load ends; a failure replaces them with its error.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadFederations(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
};

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryFederation : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryFederation"); }
    QString distributionName;
    QString distributionDataType;
    QString distributionType;
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
