/*
 * Turns the current row into an entry, reading columns by position except object_name, which is
 * found by its name in any case.
 */
#include "Export/MorrowExportableEntry.h"

#include "Client/DatabaseResultSet.h"

std::shared_ptr<MorrowExportableEntry> MorrowExportableEntry::fromRow(DatabaseResultSet& rows, quint64 sortIndex)
{
    auto entry = std::make_shared<MorrowExportableEntry>(rows.stringForColumnIndex(3).value_or(QString()),
                                                         rows.stringForColumnIndex(0).value_or(QString()));
    entry->setSortIndex(sortIndex);
    const QStringList columns = rows.columnNames();
    for (qsizetype column = 0; column < columns.size(); ++column) {
        if (columns.at(column).compare(QStringLiteral("object_name"), Qt::CaseInsensitive) != 0)
            continue;
        QStringList path;
        // A missing or empty schema adds no part, so the path starts with the object's name rather
        // than with an empty text.
        if (const QString schema = rows.stringForColumnIndex(1).value_or(QString()); !schema.isEmpty())
            path.append(schema);
        path.append(rows.stringForColumnIndex(quint64(column)).value_or(QString()));
        entry->setPath(path);
        break;
    }
    return entry;
}
