#pragma once

#include "MorrowSQLiteExport.h"
#include "Connections/MorrowEscapingProtocol.h"
#include "Connections/MorrowSpecializedEscapingProtocol.h"

#include <QSet>
#include <QStringList>

// How the SQLite connector writes names and values into SQL: a plain word
// that is neither a number nor a keyword stays bare, anything else goes in
// double quotes with inner double quotes doubled; values become SQLite
// literals (NULL, DEFAULT, numbers, quoted strings, X'..' blobs).
class MORROWSQLITE_EXPORT SQLiteEscaper : public MorrowEscapingProtocol, public MorrowSpecializedEscapingProtocol {
public:
    // The keyword set decides which words are quoted.
    explicit SQLiteEscaper(const QStringList& keywords);
    // With the SQLite keyword list, read again for this escaper.
    SQLiteEscaper();

    QStringList keywords() const override;
    QString escapeObject(const QString& name) const override;
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;

    // The generic escaper rules.
    QString escapeObjectPath(const QStringList& parts) const override;
    QString escapeColumnValue(const QVariant& value) const override;
    QString unescapeObject(const QString& name) const override;
    QStringList unescapeTablePathsAsArray(const QStringList& paths) const override;
    QStringList removeDatabaseFromObjectPath(const QStringList& parts) const override;
    QStringList removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const override;

    // The SQLite literal of one value.
    static QString prepareObjectForInsertStatement(const QVariant& value);

private:
    QStringList m_keywords;
    QSet<QString> m_foldedKeywords;
};
