#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

// How names and values are written into ClickHouse statements. A name stays
// bare when it is ASCII letters, digits and "_", does not begin with a
// digit and is no keyword in any case; otherwise it goes in backticks with
// backslashes doubled and backticks escaped. One name is one name: "a.b"
// is quoted whole, paths are escaped part by part with escapeObjectPath; a
// name that looks quoted is quoted again. Texts are single-quoted with
// backslash escapes (the text "NULL" too); bytes are 0x hex.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    explicit ClickHouseEscaper(const QStringList& keywords);
    ~ClickHouseEscaper() override;

    QString escapeObject(const QString& name) const override;
    bool isQuotedName(const QString& text) const override;
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;

    // Whether the text is one backtick identifier, a backslash escaping the
    // character after it.
    static bool isBacktickIdentifier(const QString& name);
};
