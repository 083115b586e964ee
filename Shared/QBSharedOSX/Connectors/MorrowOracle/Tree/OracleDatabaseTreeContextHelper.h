#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QVariant>

// The target of the Oracle tree's own menu items: the drops of tables,
// views, columns, procedures, functions, triggers, foreign keys, indexes and
// types, each shown as its statement and run only when accepted. Everything
// else is the base's. Main thread.
class MORROWORACLE_EXPORT OracleDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    explicit OracleDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController, QObject* parent = nullptr);
    ~OracleDatabaseTreeContextHelper() override;

    void confirmDropTable(const QVariant& sender);
    void confirmDropView(const QVariant& sender);
    void confirmDropColumn(const QVariant& sender);
    void confirmDropProcedure(const QVariant& sender);
    void confirmDropFunction(const QVariant& sender);
    void confirmDropTrigger(const QVariant& sender);
    void confirmDropForeignKey(const QVariant& sender);
    void confirmDropIndex(const QVariant& sender);
    void confirmDropType(const QVariant& sender);
    // Nothing to do: Oracle compiles a unit when it is created.
    void compileProcedure(const QVariant&) {}

private:
    // The drop of a node that leaves only its own panel.
    void confirmNodeDrop(const QBDatabaseTreeEntryPointer& entry, const DropTexts& texts, std::shared_ptr<QBQueryLoader> loader);
    // A table's or view's drop: every panel of the connection loses it.
    void confirmObjectDrop(const QBDatabaseTreeEntryPointer& entry, const QStringList& path, bool isView, const DropTexts& texts,
                           std::shared_ptr<QBQueryLoader> loader, bool viewToast);
};
