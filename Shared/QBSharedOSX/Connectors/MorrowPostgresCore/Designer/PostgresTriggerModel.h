#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWPOSTGRESCORE_EXPORT PostgresTriggerModel : public std::enable_shared_from_this<PostgresTriggerModel> {
public:
    std::shared_ptr<PostgresTriggerModel> copy() const;
    bool operator==(const PostgresTriggerModel& other) const;

    // Statements carrying this trigger to the server, against the loaded one.
    QStringList creationQuery(const QStringList& tablePath, const PostgresTriggerModel* oldTrigger,
                              const std::shared_ptr<MorrowDBC>& dbc) const;

    QString triggerName;
    QString timing;
    QStringList events;
    QString statement;
    QString comment;
    // "ROW" or "STATEMENT"; a new trigger fires per row.
    QString level = QStringLiteral("ROW");
    // The WHEN condition without its parentheses; empty for none.
    QString condition;
    bool isNewTrigger = false;
    std::shared_ptr<PostgresTriggerModel> modifiedTrigger() const { return m_modified.get(*this); }
    void setModifiedTrigger(const std::shared_ptr<PostgresTriggerModel>& value) { m_modified.set(*this, value); }

private:
    PostgresModifiedVersion<PostgresTriggerModel> m_modified;
};
