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
// A session's standard_conforming_strings may change after connect (a user's
// SET, a function calling set_config), so a literal must read the same either
// way: a text with a backslash is an E'...' string (backslashes and quotes
// doubled), any other text a plain '...' one.
class MORROWPOSTGRESCORE_EXPORT PostgresEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    explicit PostgresEscaper(const QStringList& keywords);
    ~PostgresEscaper() override;

    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;

    // Whether PostgreSQL reads the name unquoted as written.
    bool isBareName(const QString& name) const override;

    // The dialect's words that a name must be quoted for, in lower case:
    // the keywords of escapeObjectWhereNeeded.
    static const QStringList& reservedWords();
};
