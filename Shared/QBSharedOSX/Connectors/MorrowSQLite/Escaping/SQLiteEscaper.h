#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>
#include <MorrowCore/Escaping/SQLEscaper.h>

#include <QStringList>

// How the SQLite connector writes names and values into SQL: a plain name
// that is no keyword stays bare, anything else goes in double quotes with
// inner double quotes doubled; values become SQLite literals (numbers,
// quoted strings, X'..' blobs). NULL and DEFAULT come from the base.
class MORROWSQLITE_EXPORT SQLiteEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    // The keyword set decides which words are quoted.
    explicit SQLiteEscaper(const QStringList& keywords);
    // With the SQLite keyword list, read again for this escaper.
    SQLiteEscaper();
    ~SQLiteEscaper() override;

    // Quotes even a text that already carries quotes, and the empty name.
    QString escapeObject(const QString& name) const override;
    bool isBareName(const QString& name) const override;
    bool isQuotedName(const QString& text) const override;
    // Always a literal.
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;

    // The SQLite literal of one value. A double keeps a decimal point or an
    // exponent; infinities are written as 9e999 and -9e999, NaN as NULL.
    static QString prepareObjectForInsertStatement(const QVariant& value);
    // An ASCII letter or "_", then ASCII letters, digits and "_": the only
    // names that can never read as a number ("1e5", "0x10", a long run of
    // digits) or depend on how SQLite reads other characters.
    static bool isPlainName(const QString& name);
    // The dialect's words that a name must be quoted for, in lower case:
    // the keywords of escapeObjectWhereNeeded.
    static const QStringList& reservedWords();
};
