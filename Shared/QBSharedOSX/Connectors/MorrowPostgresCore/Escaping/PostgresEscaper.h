#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

#include <QStringList>

// How the PostgreSQL connector writes names and values into SQL. A name stays
// bare only when PostgreSQL would read it back unchanged (lower-case, no
// keyword, not starting with a digit); anything else goes in double quotes,
// inner ones doubled, so a name that looks quoted is quoted again.
// Texts are always quoted literals (a text reading NULL stays a text), bytes
// are decode('<hex>','hex') calls.
//
// A server reading backslashes inside '...' as escapes (standard_conforming_strings
// off, and the session could not turn it on) needs the E'...' form with
// backslashes doubled: the details hand out the escaper made for that.
class MORROWPOSTGRESCORE_EXPORT PostgresEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    explicit PostgresEscaper(const QStringList& keywords, bool backslashLiterals = false);
    ~PostgresEscaper() override;

    bool backslashLiterals() const { return m_backslashLiterals; }

    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;

    // Whether PostgreSQL reads the name unquoted as written.
    bool isBareName(const QString& name) const override;

    // The dialect's words that a name must be quoted for, in lower case:
    // the keywords of escapeObjectWhereNeeded.
    static const QStringList& reservedWords();

private:
    const bool m_backslashLiterals;
};
