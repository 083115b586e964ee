/*
 * Carries a schema edit from a designer to the document's table update. Both entry points, one for
 * a direct change and one for an edit made in a sheet, end in the same private helper, which
 * renames the copy, applies the change and guards the callbacks against an owner that has gone. A
 * sheet adds a loop: a failed update opens it again with the same copy. The live table is never
 * modified here; a caller that wants it to follow does so in its success block.
 */
#include "SQLiteSchemaChange.h"

#include "Document/SQLiteDocument.h"
#include "TabHeaderConfigurable.h"
#include "SchemaTab/SQLiteTableDetailsDesignerDelegate.h"
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QUuid>

// Both interfaces get their destructors in this file, so whatever derives from them has to link
// with it.
TabHeaderConfigurable::~TabHeaderConfigurable() = default;
SQLiteTableDetailsDesignerDelegate::~SQLiteTableDetailsDesignerDelegate() = default;

namespace SQLiteSchemaChange {

QString uniqueTableName()
{
    // Gives 36 characters, upper-case hex digits in groups split by hyphens, so the name must be
    // quoted wherever it appears in SQL.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {

void update(SQLiteDocument* document, const std::shared_ptr<SQLiteTable>& table,
            const std::shared_ptr<SQLiteTable>& copy, const QString& progressTitle, QObject* owner, Change change,
            std::function<void()> success, std::function<void()> failure = nullptr)
{
    // The update may end after the owner is destroyed; the guarded pointer turns both callbacks
    // into no-ops in that case.
    QPointer<QObject> self(owner);
    SQLiteDocument::FailureHandler failed;
    // Without a failure callback the handler stays empty, so the document receives no handler to
    // call.
    if (failure) {
        failed = [self, failure = std::move(failure)](const QBError&) {
            if (self)
                failure();
        };
    }
    document->updateTable(
        table, progressTitle,
        [copy, change = std::move(change)](QVariantMap* mappedColumns) {
            // The rename comes before the change, so a change function already sees the temporary
            // name on the copy and cannot use it to recognise the table.
            copy->setName(uniqueTableName());
            if (change)
                change(copy, mappedColumns);
            return copy;
        },
        [self, success = std::move(success)] {
            if (self && success)
                success();
        },
        failed);
}

} // namespace

void apply(SQLiteDocument* document, const std::shared_ptr<SQLiteTable>& table, const QString& progressTitle,
           QObject* owner, Change change, std::function<void()> success)
{
    // Returns silently, without calling success, so callers must not count on the success block to
    // finish their work.
    if (!document || !table)
        return;
    update(document, table, table->copyTable(), progressTitle, owner, std::move(change), std::move(success));
}

void runSheet(QBWindowController* sheet, SQLiteDocument* document, QWidget* owner,
              const std::shared_ptr<SQLiteTable>& table, const std::shared_ptr<SQLiteTable>& copy,
              const QString& progressTitle, std::function<void()> success)
{
    QPointer<QWidget> self(owner);
    QPointer<SQLiteDocument> sqlDocument(document);
    QPointer<QBWindowController> again(sheet);
    sheet->beginSheetModalForWindow(
        document ? document->windowForSheet() : owner->window(),
        [self, sqlDocument, again, table, copy, progressTitle, success = std::move(success)](int code) {
            // All the captured pointers are tested again, since the owner or the document may have
            // gone while the sheet was open. Without a document the sheet still appears, but
            // accepting it changes nothing.
            if (!self || !sqlDocument || !table || !copy || code != QBModalResponseOK)
                return;
            // What the database refuses brings the sheet back with the user's
            // edits (a trigger's text, say), under the document's alert.
            update(sqlDocument, table, copy, progressTitle, self.data(), nullptr, success,
                   [self, sqlDocument, again, table, copy, progressTitle, success] {
                       // Passes the same copy again, so the edits survive any number of refusals;
                       // the loop ends when an update succeeds or the sheet is cancelled.
                       if (again)
                           runSheet(again, sqlDocument, self, table, copy, progressTitle, success);
                   });
        });
}

bool isOtherTable(const std::shared_ptr<SQLiteTable>& from, const std::shared_ptr<SQLiteTable>& to)
{
    // A missing table counts as an empty name: null to null is the same table, null to "Users" is
    // another, and "Users" to "USERS" is the same.
    const QString oldName = from ? from->name() : QString();
    const QString newName = to ? to->name() : QString();
    return oldName.compare(newName, Qt::CaseInsensitive) != 0;
}

void showErrorAlert(QWidget* window, const QBError& error)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(window, alert, [](int) {});
}

} // namespace SQLiteSchemaChange
