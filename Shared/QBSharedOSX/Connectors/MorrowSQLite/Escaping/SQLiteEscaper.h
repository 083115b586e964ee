#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>
#include <MorrowCore/Escaping/SQLEscaper.h>

#include <QStringList>

// How the SQLite connector writes names and values into SQL: a plain word
// (Unicode letters, digits and "_") that is neither an integer nor a keyword
// stays bare, anything else goes in double quotes with inner double quotes
// doubled; values become SQLite literals (numbers, quoted strings, X'..'
// blobs). NULL and DEFAULT come from the base.
class MORROWSQLITE_EXPORT SQLiteEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    // The keyword set decides which words are quoted.
    explicit SQLiteEscaper(const QStringList& keywords);
    // With the SQLite keyword list, read again for this escaper.
    SQLiteEscaper();
    ~SQLiteEscaper() override;

    // Quotes even a text that already carries quotes.
    QString escapeObject(const QString& name) const override;
    // Always a literal.
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;

    // The SQLite literal of one value.
    static QString prepareObjectForInsertStatement(const QVariant& value);
};
