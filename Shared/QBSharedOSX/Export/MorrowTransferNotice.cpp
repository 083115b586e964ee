/*
 * Builds the sentences that say how many rows went where, and shows them as toasts in a window.
 * Each show function passes its arguments to the matching text function and gives the result to
 * the shared ToastManager under a fixed title. Nothing is kept between calls, and the texts can be
 * built without a window.
 */
#include "Export/MorrowTransferNotice.h"

#include <MorrowHelpers/Controls/Toasts/ToastManager.h>

#include <QCoreApplication>
#include <QDir>

namespace {

QString rowsText(qint64 rows)
{
    return rows == 1 ? QCoreApplication::translate("MorrowTransferNotice", "1 row")
                     : QCoreApplication::translate("MorrowTransferNotice", "%1 rows").arg(rows);
}

} // namespace

QString MorrowTransferNotice::exportedText(qint64 rows, const QString& path)
{
    // Both values go into one arg() call, so a path that itself contains "%1" is not filled in a
    // second time.
    return QCoreApplication::translate("MorrowTransferNotice", "%1 written to %2.")
        .arg(rowsText(rows), QDir::toNativeSeparators(path));
}

QString MorrowTransferNotice::importedText(qint64 rows, const QString& source, const QString& table)
{
    if (table.isEmpty())
        return QCoreApplication::translate("MorrowTransferNotice", "%1 imported from %2.").arg(rowsText(rows), source);
    return QCoreApplication::translate("MorrowTransferNotice", "%1 imported from %2 into \u201C%3\u201D.")
        .arg(rowsText(rows), source, table);
}

void MorrowTransferNotice::showExported(QWidget* window, qint64 rows, const QString& path)
{
    ToastManager::sharedInstance().showToastInWindow(window, QCoreApplication::translate("MorrowTransferNotice", "Export finished"),
                                                     exportedText(rows, path));
}

void MorrowTransferNotice::showImported(QWidget* window, qint64 rows, const QString& source, const QString& table)
{
    ToastManager::sharedInstance().showToastInWindow(window, QCoreApplication::translate("MorrowTransferNotice", "Import finished"),
                                                     importedText(rows, source, table));
}
