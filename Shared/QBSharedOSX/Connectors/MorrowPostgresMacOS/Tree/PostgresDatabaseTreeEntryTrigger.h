#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryTrigger : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryTrigger"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryTrigger> create(const QString& triggerName, const QString& schema,
                                                                    const QString& tableName,
                                                                    const std::optional<QStringList>& targetProcedure);

    const QString& triggerName() const { return m_triggerName; }
    const QString& triggerSchema() const { return m_triggerSchema; }
    const QString& tableName() const { return m_tableName; }
    const std::optional<QStringList>& targetProcedure() const { return m_targetProcedure; }

    QString displayName() const override { return m_triggerName; }
    std::optional<QString> dragDropString() const override { return m_triggerName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return m_triggerProcedure.has_value(); }
    // The function the trigger runs, made on first request and kept.
    const std::optional<QBDatabaseTreeEntryList>& childTreeEntries() const override;
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_triggerName;
    QString m_triggerSchema;
    QString m_tableName;
    std::optional<QStringList> m_targetProcedure;
    mutable std::optional<QBDatabaseTreeEntryList> m_triggerProcedure;
    std::optional<QBDatabaseTreeEntryList> m_none;
};
