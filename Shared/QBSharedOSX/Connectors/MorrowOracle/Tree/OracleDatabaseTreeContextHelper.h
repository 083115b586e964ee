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

    Q_INVOKABLE void confirmDropTable(const QVariant& sender);
    Q_INVOKABLE void confirmDropView(const QVariant& sender);
    Q_INVOKABLE void confirmDropColumn(const QVariant& sender);
    Q_INVOKABLE void confirmDropProcedure(const QVariant& sender);
    Q_INVOKABLE void confirmDropFunction(const QVariant& sender);
    Q_INVOKABLE void confirmDropTrigger(const QVariant& sender);
    Q_INVOKABLE void confirmDropForeignKey(const QVariant& sender);
    Q_INVOKABLE void confirmDropIndex(const QVariant& sender);
    Q_INVOKABLE void confirmDropType(const QVariant& sender);
    // Nothing to do: Oracle compiles a unit when it is created.
    Q_INVOKABLE void compileProcedure(const QVariant&) {}

private:
    // The drop of a node that leaves only its own panel.
    void confirmNodeDrop(const QBDatabaseTreeEntryPointer& entry, const DropTexts& texts, std::shared_ptr<QBQueryLoader> loader);
    // A table's or view's drop: every panel of the connection loses it.
    void confirmObjectDrop(const QBDatabaseTreeEntryPointer& entry, const QStringList& path, bool isView, const DropTexts& texts,
                           std::shared_ptr<QBQueryLoader> loader, bool viewToast);
};
