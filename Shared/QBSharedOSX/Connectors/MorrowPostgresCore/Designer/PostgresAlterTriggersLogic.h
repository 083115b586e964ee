/*
 * Loads a table's triggers as designer models and builds their DROP statement.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresTriggerModel.h>

#include <QList>
#include <QStringList>

// Forward declarations are enough here, as both types are used only by reference or pointer.
class DatabaseResultSet;
class QBError;

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTriggersLogic {
public:
    PostgresAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    // Reports failure through error.
    QList<std::shared_ptr<PostgresTriggerModel>> loadTriggers(QBError* error) const;
    // One row per event; rows of one trigger arrive together.
    static QList<std::shared_ptr<PostgresTriggerModel>> triggersFromRows(DatabaseResultSet& rows, QBError* error);
    static QString queryForDropTrigger(const QString& triggerName, const QStringList& tablePath,
                                       const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_tablePath;
    // Shared ownership keeps the connection object alive as long as this loader.
    const std::shared_ptr<MorrowDBC> m_dbc;
};
