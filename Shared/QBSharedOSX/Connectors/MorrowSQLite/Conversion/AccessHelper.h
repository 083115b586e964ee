#pragma once

#include "MorrowSQLiteExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class QBError;

// Converts a Microsoft Access file, once, into an SQLite database in the
// temporary folder, read through mdbtools: per user table a DROP, a CREATE
// and one INSERT per row, run in one transaction. The SQLite document then
// works on that copy and never writes the Access file.
//
// Every reading operation opens the file at path() anew and closes it; all
// of them block the calling thread (the caller's background queue).
class MORROWSQLITE_EXPORT AccessHelper {
public:
    // Percentage (0 to 100) or fraction (0 to 1), a message, a stop flag.
    using ProgressBlock = std::function<void(double progress, const QString& message, bool* stop)>;
    using RowProgressBlock = std::function<void(double fraction)>;

    // Column names in table order; rows of values in column order, each a
    // QString, a QByteArray (OLE objects) or QBNull().
    struct TableData {
        QStringList columns;
        QList<QVariantList> rows;
    };

    AccessHelper() = default;

    // Not empty, starts as a Jet or ACE database does, and mdbtools opens it.
    static bool isFileMDB(const QUrl& fileURL);

    const QString& path() const { return m_path; }
    void setPath(const QString& value) { m_path = value; }
    const QUrl& mdbURL() const { return m_mdbURL; }
    void setMdbURL(const QUrl& value) { m_mdbURL = value; }
    // Where the converted database is built: a private folder (the document's
    // instance folder). Unset, the user's private temporary folder.
    const QString& workFolder() const { return m_workFolder; }
    void setWorkFolder(const QString& value) { m_workFolder = value; }

    // Converts mdbURL(); on success mdbURL() is the new SQLite file (a name
    // of its own in the temporary folder), else it stays empty. Without a
    // user table: "Failed to convert.".
    bool doConvert(QBError* error, const ProgressBlock& progress = {});

    // User tables (not "MSys…") in catalogue order; none when the file
    // cannot be opened.
    std::optional<QStringList> tableNames() const;
    // The script's statements; the block gets fractions.
    std::optional<QStringList> createSQLiteScript(const ProgressBlock& progress = {}) const;
    // The table's row count plus one; 0 when the file cannot be opened.
    qint64 numberOfRowsForTable(const QString& tableName) const;
    std::optional<TableData> dataForTable(const QString& tableName, const RowProgressBlock& progress = {}) const;
    // The DROP and the CREATE asked for; empty when the file cannot be opened.
    QStringList schemaForTable(const QString& tableName, bool includeDrops, bool includeCreates) const;

    // The SQLite type name of an Access column type code (export type 0).
    static QString stringForColumnIndex(int columnType, int exportType = 0);
    // The data embedded in a whole OLE object (an Access header, then an
    // OLE 1.0 header); QBNull() when the headers point outside the object.
    static QVariant valueFromOLEObject(const QByteArray& object);
    // A value as a literal of the script.
    static QString literalForValue(const QVariant& value);
    // A name between grave accents, inner ones doubled.
    static QString identifier(const QString& name);

private:
    QString m_path;
    QUrl m_mdbURL;
    QString m_workFolder;
};
