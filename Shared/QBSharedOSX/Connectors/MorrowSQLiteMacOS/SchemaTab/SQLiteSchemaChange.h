#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QBError;
class QBWindowController;
class QWidget;
class SQLiteDocument;
class SQLiteTable;

namespace SQLiteSchemaChange {

// A fresh, process-wide unique name: the rebuild's temporary table bears it.
MORROWSQLITEMACOS_EXPORT QString uniqueTableName();

using Change = std::function<void(const std::shared_ptr<SQLiteTable>& copy, QVariantMap* mappedColumns)>;

// The one recipe every designer change follows: a copy of the stored table,
// renamed to a unique name, changed, then handed to the document's table
// update; the success block runs on the main thread, and only while the
// owner still exists. The copy is taken here, on the main thread, so the
// background block never reads a model the interface may be changing. A
// failure is shown by the document; the owner's table stays as it was.
MORROWSQLITEMACOS_EXPORT void apply(SQLiteDocument* document, const std::shared_ptr<SQLiteTable>& table,
                                    const QString& progressTitle, QObject* owner, Change change,
                                    std::function<void()> success);
// Shows the sheet that edits the copy on the document's window (the owner's
// without a document); an accepted sheet hands the copy to the table update,
// and a refused update shows the sheet again with its edits.
MORROWSQLITEMACOS_EXPORT void runSheet(QBWindowController* sheet, SQLiteDocument* document, QWidget* owner,
                                       const std::shared_ptr<SQLiteTable>& table,
                                       const std::shared_ptr<SQLiteTable>& copy, const QString& progressTitle,
                                       std::function<void()> success);
// Whether a designer moving from one table to the other shows another table
// (names compared ignoring case), so its selection no longer applies.
MORROWSQLITEMACOS_EXPORT bool isOtherTable(const std::shared_ptr<SQLiteTable>& from,
                                           const std::shared_ptr<SQLiteTable>& to);

// An alert made from an error of the editing rules (its description as the
// message), as a sheet on the window.
MORROWSQLITEMACOS_EXPORT void showErrorAlert(QWidget* window, const QBError& error);

} // namespace SQLiteSchemaChange
