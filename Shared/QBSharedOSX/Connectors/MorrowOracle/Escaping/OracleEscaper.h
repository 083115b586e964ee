#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

// How names and texts are written into Oracle SQL. A name stays bare only
// when Oracle reads it back as the same name: upper-case ASCII letters,
// digits, "_", "$" and "#", starting with a letter, and no keyword. Every
// other name goes in double quotes with inner double quotes doubled, so
// "employees" keeps its case, and a name that looks quoted is quoted again.
// Unquoted names read back in upper case.
// Texts, the text NULL too, become single-quoted literals.
class MORROWORACLE_EXPORT OracleEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    explicit OracleEscaper(const QStringList& keywords);
    ~OracleEscaper() override;

    bool isBareName(const QString& name) const override;
    QString unescapeObject(const QString& name) const override;
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;
};
