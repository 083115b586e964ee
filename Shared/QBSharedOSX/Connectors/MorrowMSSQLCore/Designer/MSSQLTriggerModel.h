#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;

// A trigger: its name and its whole CREATE TRIGGER text.
class MORROWMSSQLCORE_EXPORT MSSQLTriggerModel : public std::enable_shared_from_this<MSSQLTriggerModel> {
public:
    // The created trigger's own name: bracketed or quoted names whole, the
    // last part of a dotted name; nothing without CREATE TRIGGER.
    static std::optional<QString> triggerNameFromStatement(const QString& statement);
    std::shared_ptr<MSSQLTriggerModel> copy() const;
    QStringList creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    QStringList creationQueryForTable(const QStringList& tablePath, const QString& oldTriggerName,
                                      const std::shared_ptr<MorrowDBC>& dbc) const;

    bool enabled = true;
    bool isNewTrigger = false;
    QString triggerName;
    QString statement;
    std::shared_ptr<MSSQLTriggerModel> modifiedTrigger() const { return m_modified.get(*this); }
    void setModifiedTrigger(const std::shared_ptr<MSSQLTriggerModel>& value) { m_modified.set(*this, value); }

private:
    MorrowModifiedVersion<MSSQLTriggerModel> m_modified;
};
