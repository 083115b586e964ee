#include "Export/SQLiteDocumentExportHelper.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Schema/SQLiteTable.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowExportFileNames.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Export/QBExporter.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDir>

namespace SQLiteDocumentExportHelper {

QChar separatorForText(const QString& text)
{
    if (text.size() == 1)
        return text.front();
    if (text.compare(QStringLiteral("Tab"), Qt::CaseInsensitive) == 0)
        return u'\t';
    if (text.compare(QStringLiteral("Semicolon"), Qt::CaseInsensitive) == 0)
        return u';';
    if (text.compare(QStringLiteral("Pipe"), Qt::CaseInsensitive) == 0)
        return u'|';
    return u',';
}

QList<bool> initialCheckStates(const QStringList& tableNames, const QString& selectedTableName)
{
    QList<bool> states;
    states.reserve(tableNames.size());
    for (const QString& name : tableNames)
        states.append(selectedTableName.isEmpty() || name.compare(selectedTableName, Qt::CaseInsensitive) == 0);
    return states;
}

QString filePathForTable(const QString& folder, const QString& tableName, const QString& extension)
{
    return QDir(folder).filePath(MorrowExportFileNames::encodedComponent(tableName) + u'.' + extension);
}

bool dataForTableExport(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                        const std::shared_ptr<SQLiteTable>& table, QList<QVariantList>* rows, QStringList* headers,
                        QBError* error)
{
    QList<QVariantList> read;
    QStringList names;
    QBError runError;
    if (table) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto cursor =
                    client->executeQuery(QStringLiteral("SELECT * FROM %1").arg(table->nameForQuery()), blockError);
                if (!cursor)
                    return;
                while (cursor->next(blockError)) {
                    if (names.isEmpty())
                        names = cursor->columnNames();
                    QVariantList row;
                    row.reserve(qsizetype(cursor->columnCount()));
                    for (quint64 i = 0; i < cursor->columnCount(); ++i) {
                        const QVariant value = cursor->objectForColumnIndex(i);
                        row.append(value.isValid() ? value : QBNull());
                    }
                    read.append(row);
                }
            },
            QStringLiteral("SQLiteDocumentExporter:dataForTableExport:rows:headers:"), dbc, &runError);
    }
    if (!runError.isNull()) {
        QBSetError(error, runError);
        return false;
    }
    if (rows)
        *rows = read;
    if (headers)
        *headers = names;
    return true;
}

bool exportTable(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const std::shared_ptr<SQLiteTable>& table,
                 QBExporter& exporter, const QUrl& url, QBError* error, qsizetype batchSize)
{
    if (!table)
        return exporter.exportBatches([](QList<QVariantList>*, QBError*) { return false; }, {}, 0, url, {}, error);
    bool exported = false;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(QStringLiteral("SELECT * FROM %1").arg(table->nameForQuery()), blockError);
            if (!cursor)
                return;
            const auto readBatch = [&](QList<QVariantList>* batch, QBError* readError) {
                while (batch->size() < batchSize && cursor->next(readError)) {
                    QVariantList row;
                    row.reserve(qsizetype(cursor->columnCount()));
                    for (quint64 i = 0; i < cursor->columnCount(); ++i) {
                        const QVariant value = cursor->objectForColumnIndex(i);
                        row.append(value.isValid() ? value : QBNull());
                    }
                    batch->append(std::move(row));
                }
                return !batch->isEmpty() && readError->isNull();
            };
            // The names are known once the first row is read.
            QList<QVariantList> first;
            QBError firstError;
            readBatch(&first, &firstError);
            if (!firstError.isNull()) {
                QBSetError(blockError, firstError);
                return;
            }
            const QStringList names = first.isEmpty() ? QStringList() : cursor->columnNames();
            bool firstTaken = false;
            QBError exportError;
            exported = exporter.exportBatches(
                [&](QList<QVariantList>* batch, QBError* readError) {
                    if (!firstTaken) {
                        firstTaken = true;
                        batch->swap(first);
                        return !batch->isEmpty();
                    }
                    return readBatch(batch, readError);
                },
                names, -1, url, {}, &exportError);
            if (!exported)
                QBSetError(blockError, exportError);
        },
        QStringLiteral("SQLiteDocumentExporter:exportTable"), dbc, &runError);
    if (!runError.isNull()) {
        QBSetError(error, runError);
        return false;
    }
    return exported;
}

} // namespace SQLiteDocumentExportHelper
