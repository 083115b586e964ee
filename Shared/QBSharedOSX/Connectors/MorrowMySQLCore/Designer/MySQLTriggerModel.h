#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

// A trigger of a MySQL table in the table designer. Triggers have no value
// equality: two models are the same trigger only when they are one object.
class MORROWMYSQLCORE_EXPORT MySQLTriggerModel : public std::enable_shared_from_this<MySQLTriggerModel> {
public:
    std::shared_ptr<MySQLTriggerModel> copy() const;
    // DROP TRIGGER of the old name when there is one, then CREATE TRIGGER.
    QStringList creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    QStringList creationQueryForTable(const QStringList& tablePath, const QString& oldTriggerName,
                                      const std::shared_ptr<MorrowDBC>& dbc) const;

    QString triggerName;
    QString timing;
    QString event;
    QString statement;
    // As the catalogue reports it; never written.
    QString definer;
    bool isNewTrigger = false;
    std::shared_ptr<MySQLTriggerModel> modifiedTrigger() const { return m_modified.get(*this); }
    void setModifiedTrigger(const std::shared_ptr<MySQLTriggerModel>& value) { m_modified.set(*this, value); }

private:
    MorrowModifiedVersion<MySQLTriggerModel> m_modified;
};
