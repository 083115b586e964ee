/*
 * Declares the tree entry of a single trigger, which adds a trigger name and a table path to the
 * shared entry type and overrides its title, icon, menu and saved form.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QStringList>

class MORROWMYSQLMACOS_EXPORT MySQLTreeEntryTriggerIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLTreeEntryTriggerIndex"); }
    static std::shared_ptr<MySQLTreeEntryTriggerIndex> create(const QString& triggerName, const QStringList& tablePath);
    const QString& triggerName() const { return m_triggerName; }
    void setTriggerName(const QString& name) { m_triggerName = name; }
    const std::optional<QStringList>& tablePath() const { return m_tablePath; }
    void setTablePath(const std::optional<QStringList>& path) { m_tablePath = path; }
    QString displayName() const override { return m_triggerName; }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_triggerName;
    /* Unset means that no path was given, and such an entry saves no "tablePath" key; an empty
       list is a value of its own and is saved. */
    std::optional<QStringList> m_tablePath;
};
