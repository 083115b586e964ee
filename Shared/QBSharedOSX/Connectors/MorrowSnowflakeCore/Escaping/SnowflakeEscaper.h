#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

// How names and values are written into Snowflake statements. A name stays
// bare only as Snowflake stores unquoted names, [A-Z_][A-Z0-9_$]* and no
// keyword; any other name goes in double quotes with inner double quotes
// doubled, so its letter case is kept ("orders" never becomes ORDERS). One
// name is one name: "a.b" is quoted whole; paths are escaped part by part
// with escapeObjectPath; a name that looks quoted is quoted again. Texts
// are single-quoted with single quotes and backslashes doubled (Snowflake
// reads backslash escapes), the text "NULL" too; bytes are a hex constant,
// X'01AB'.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    explicit SnowflakeEscaper(const QStringList& keywords);
    ~SnowflakeEscaper() override;

    QString escapeObject(const QString& name) const override;
    bool isBareName(const QString& name) const override;
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;

    // Whether the name is stored as written when left unquoted.
    static bool isBareIdentifier(const QString& name);
};
