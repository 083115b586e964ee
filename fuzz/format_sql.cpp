// Arbitrary text through the SQL formatter, with and without backslash
// escapes: it must not crash, every quoted text and comment must come out
// exactly as it went in (without an indent unit a block comment's inner
// lines gain nothing either), and only white space may change.
#include <MorrowCore/Formatter/SqlFormatter.h>

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype count = qsizetype(size - 1);
    const QString text = (data[0] & 0x80) ? QString(reinterpret_cast<const QChar*>(bytes), count / 2)
                                          : QString::fromUtf8(bytes, count);

    const auto withoutSpace = [](const QString& value) {
        QString kept;
        for (const QChar c : value) {
            if (!c.isSpace())
                kept += c;
        }
        return kept;
    };
    for (const bool backslashes : {true, false}) {
        SqlFormatter plain{QString()};
        plain.setBackslashEscapes(backslashes);
        const QString formatted = plain.format(text);
        check(withoutSpace(formatted) == withoutSpace(text));
        for (const SqlFormatter::Token& token : plain.tokenize(text)) {
            switch (token.type) {
            case SqlFormatter::TOKEN_TYPE_QUOTE:
            case SqlFormatter::TOKEN_TYPE_BACKTICK_QUOTE:
            case SqlFormatter::TOKEN_TYPE_COMMENT:
            case SqlFormatter::TOKEN_TYPE_BLOCK_COMMENT:
                check(formatted.contains(token.value));
                break;
            default:
                break;
            }
        }
    }

    SqlFormatter indented{QStringLiteral("\t")};
    indented.format(text);
    return 0;
}
