#include "Export/SQLiteDocumentExportHelper.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Schema/SQLiteTable.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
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
    QString name = tableName;
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    bool onlyDots = true;
    for (const QChar c : name)
        onlyDots = onlyDots && c == u'.';
    if (onlyDots)
        name.prepend(u'_');
    return QDir(folder).filePath(name + u'.' + extension);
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

} // namespace SQLiteDocumentExportHelper
