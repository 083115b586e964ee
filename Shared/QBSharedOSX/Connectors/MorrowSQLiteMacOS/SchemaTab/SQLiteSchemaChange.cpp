#include "SQLiteSchemaChange.h"

#include "Document/SQLiteDocument.h"
#include "TabHeaderConfigurable.h"
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QUuid>

TabHeaderConfigurable::~TabHeaderConfigurable() = default;
SQLiteTableDetailsDesignerDelegate::~SQLiteTableDetailsDesignerDelegate() = default;

namespace SQLiteSchemaChange {

QString uniqueTableName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void apply(SQLiteDocument* document, const std::shared_ptr<SQLiteTable>& table, const QString& progressTitle,
           QObject* owner, Change change, std::function<void()> success)
{
    if (!document || !table)
        return;
    const std::shared_ptr<SQLiteTable> copy = table->copyTable();
    QPointer<QObject> self(owner);
    document->updateTable(
        table, progressTitle,
        [copy, change = std::move(change)](QVariantMap* mappedColumns) {
            copy->setName(uniqueTableName());
            if (change)
                change(copy, mappedColumns);
            return copy;
        },
        [self, success = std::move(success)] {
            if (self && success)
                success();
        },
        nullptr);
}

void applyCopy(SQLiteDocument* document, const std::shared_ptr<SQLiteTable>& table,
               const std::shared_ptr<SQLiteTable>& copy, const QString& progressTitle, QObject* owner,
               std::function<void()> success)
{
    if (!document || !table || !copy)
        return;
    QPointer<QObject> self(owner);
    document->updateTable(
        table, progressTitle,
        [copy](QVariantMap*) {
            copy->setName(uniqueTableName());
            return copy;
        },
        [self, success = std::move(success)] {
            if (self && success)
                success();
        },
        nullptr);
}

void showErrorAlert(QWidget* window, const QBError& error)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(window, alert, [](int) {});
}

} // namespace SQLiteSchemaChange
