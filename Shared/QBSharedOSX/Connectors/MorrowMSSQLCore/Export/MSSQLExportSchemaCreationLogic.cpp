/*
 * Writes the schemas that exported objects need. Schema names are collected from the entries'
 * paths, made unique and sorted, and each becomes a guarded CREATE SCHEMA batch in the file's
 * encoding. Without a file nothing happens.
 */
#include "Export/MSSQLExportSchemaCreationLogic.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QSet>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>

QString MSSQLExportSchemaCreationLogic::schemaCreationText(const QString& schema)
{
    QString literal = schema;
    literal.replace(u'\'', QStringLiteral("''"));
    QString bracketed = schema;
    bracketed.replace(u']', QStringLiteral("]]"));
    // The name is escaped twice: brackets for the identifier, then quotes for the N'...' text
    // around the whole statement. The schema o'b]c becomes CREATE SCHEMA [o''b]]c].
    QString statement = QStringLiteral("CREATE SCHEMA [%1]").arg(bracketed);
    statement.replace(u'\'', QStringLiteral("''"));
    // CREATE SCHEMA must be alone in its batch and cannot follow IF directly, so it runs through
    // sp_executesql.
    return QStringLiteral("IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N'%1')\r\n\tEXEC sp_executesql "
                          "N'%2';\r\nGO\r\n\r\n")
        .arg(literal, statement);
}

void MSSQLExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries,
                                                                    QIODevice* fileHandle,
                                                                    QStringConverter::Encoding targetEncoding)
{
    if (!fileHandle)
        return;
    QSet<QString> schemas;
    for (const MorrowExportableEntryPtr& entry : entries) {
        const QStringList parts = entry->path();
        // A path of one part names no schema.
        if (parts.size() > 1)
            schemas.insert(parts.first());
    }
    QStringList sorted(schemas.cbegin(), schemas.cend());
    // A set has no fixed order; sorting gives the same script for the same entries.
    std::sort(sorted.begin(), sorted.end());
    for (const QString& schema : sorted) {
        // Both exist in every database.
        if (schema.compare(QStringLiteral("dbo"), Qt::CaseInsensitive) == 0 ||
            schema.compare(QStringLiteral("sys"), Qt::CaseInsensitive) == 0)
            continue;
        // A new encoder for each schema keeps an encoding error in one from marking the next as
        // failed.
        QStringEncoder encoder(targetEncoding);
        const QByteArray bytes = encoder.encode(schemaCreationText(schema));
        // A schema the encoding cannot hold is left out rather than written wrong.
        if (encoder.hasError())
            continue;
        fileHandle->write(bytes);
    }
}
