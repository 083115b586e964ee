// Arbitrary bytes through the SQL tokenizer, the statement splitters, the
// classification and the JSON and XML tokenizers. The first byte picks the
// dialect options and the decoding; the checks trap on a broken invariant.
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>
#include <MorrowCore/Tokenizers/JSONMetadataTokenizer.h>
#include <MorrowCore/Tokenizers/XMLTokenizer.h>

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Tokens lie inside the text, are not empty and follow one another.
void checkTokens(QBTokenizerEnumerator& tokenizer, qint64 length, bool contiguous)
{
    qint64 end = 0;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        const QBRange range = token->range();
        check(range.length > 0 && range.location >= 0 && range.end() <= length);
        check(contiguous ? range.location == end : range.location >= 0);
        end = range.end();
    });
    if (contiguous)
        check(end == length || length == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype count = qsizetype(size - 1);
    // Raw UTF-16 code units reach lone surrogates and every code point.
    const QString text = (flags & 0x80) ? QString(reinterpret_cast<const QChar*>(bytes), count / 2)
                                        : QString::fromUtf8(bytes, count);

    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(flags & 0x01);
    options->setAllowNestedMultilineComments(flags & 0x02);
    options->setIncludeMSSQLVariables(flags & 0x04);
    options->setIncludeSlashSlashComment(flags & 0x08);
    options->setSingleLineCommentsRequireSpace(flags & 0x10);
    options->setBackslashEscapesInStrings(flags & 0x20);
    options->setIsPostgres(flags & 0x40);
    options->setIsOracle((flags & 0x41) == 0x01);

    // Without a REM line the tokens cover the text exactly.
    SQLMetadataTokenizer tokenizer(text, options);
    checkTokens(tokenizer, text.size(), !options->isOracle());

    const QStringList pieces = SQLHighlighter::splitQueriesBySemiQuote(text, options);
    const QString joined = pieces.join(QString());
    check(text.startsWith(joined));
    check(text.mid(joined.size()).trimmed().isEmpty());

    check(SQLHighlighter::splitMSSQLQueries2(text, options).join(QString()) == text);
    check(SQLHighlighter::splitQuery(text, QStringLiteral("/"), options).join(QString()) == text);

    SQLHighlighter::isQuerySelectStatement(text, options);
    SQLHighlighter::isQueryUpdateOrDeleteStatement(text, options);
    SQLHighlighter::removeCommentsFromString(text, options);

    SQLStatementTokenizer words(text, options, QStringLiteral("(),;"));
    checkTokens(words, text.size(), false);

    JSONMetadataTokenizer json(text);
    checkTokens(json, text.size(), false);
    XMLTokenizer xml(text);
    checkTokens(xml, text.size(), false);
    return 0;
}
