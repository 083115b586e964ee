#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QBError;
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
// The same with a copy already made (and edited in a sheet): only renamed.
MORROWSQLITEMACOS_EXPORT void applyCopy(SQLiteDocument* document, const std::shared_ptr<SQLiteTable>& table,
                                        const std::shared_ptr<SQLiteTable>& copy, const QString& progressTitle,
                                        QObject* owner, std::function<void()> success);

// An alert made from an error of the editing rules (its description as the
// message), as a sheet on the window.
MORROWSQLITEMACOS_EXPORT void showErrorAlert(QWidget* window, const QBError& error);

} // namespace SQLiteSchemaChange
