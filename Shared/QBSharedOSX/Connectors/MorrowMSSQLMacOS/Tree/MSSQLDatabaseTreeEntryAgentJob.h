/*
 * Declares the tree's leaf for one agent job, which holds just the job's id and name. Both are set
 * by create() or by restoring a saved dictionary, and are only read afterwards, by the display
 * name, the menu's actions and the saved state.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QVariant>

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
    /* A QVariant because the id's type depends on whether the entry was created or restored. */
    QVariant m_jobId;
    QString m_jobName;
};
