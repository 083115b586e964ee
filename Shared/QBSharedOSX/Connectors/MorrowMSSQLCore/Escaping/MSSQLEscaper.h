#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

// How names and values are written into SQL Server statements. A name goes in
// square brackets (every "]" inside doubled) when it holds anything but
// letters and digits of any script, "_" and "#", begins with a digit or is a
// keyword in any letter case. One name is one part: "a.b" is the name
// [a.b]; paths are escaped part by part with escapeObjectPath. Texts are
// N'...' literals so every character survives any collation; bytes are 0x hex;
// dates are ISO 8601 literals in UTC, which SQL Server reads alike under every
// language and date format. Only the null marker is NULL.
class MORROWMSSQLCORE_EXPORT MSSQLEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    explicit MSSQLEscaper(const QStringList& keywords);
    ~MSSQLEscaper() override;

    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;
    // A literal with its line breaks written as NCHAR(13) and NCHAR(10)
    // between pieces (CHAR for a literal without the N prefix), which keeps
    // them through clients that rewrite line ends; every piece keeps the
    // prefix of the first.
    static QString literalWithLineBreaks(const QString& literal);

    // Whether SQL Server reads the name unquoted as written.
    bool isBareName(const QString& name) const override;
};
