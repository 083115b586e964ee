// Arbitrary bytes through the SQL tokenizer, the statement splitters, the
// classification and the JSON and XML tokenizers. The first byte picks the
// dialect options and the decoding, the second where the text is cut in two
// for the property of the splitter below; the checks trap on a broken
// invariant.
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

QStringList split(const QString& text, const SQLMetadataTokenizerOptionsPointer& options)
{
    return SQLHighlighter::splitQueriesBySemiQuote(text, options);
}

// The split knows no more than the text: for a script A that ends a
// statement, the split of A, a line break and B is the split of A followed
// by the split of the line break and B. A ends a statement when a probe of
// two statements after it splits as it does alone: no comment, string,
// dollar-quoted body or block is left open, and the delimiter is ";". The
// line break keeps B's first word at the start of a line, as it is alone.
void checkSplitOfTwoScripts(const QString& text, qsizetype cutAfterSemicolon,
                            const SQLMetadataTokenizerOptionsPointer& options)
{
    const qsizetype semicolons = text.count(u';');
    if (semicolons == 0)
        return;
    qsizetype cut = -1;
    for (qsizetype n = cutAfterSemicolon % semicolons; n >= 0; --n)
        cut = text.indexOf(u';', cut + 1);
    const QString a = text.left(cut + 1);
    const QString b = u'\n' + text.mid(cut + 1);
    const QString probe = QStringLiteral("\n x; y");
    const QStringList piecesOfA = split(a, options);
    if (split(a + probe, options) != piecesOfA + split(probe, options))
        return;
    check(split(a + b, options) == piecesOfA + split(b, options));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t cutAfterSemicolon = data[1];
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const qsizetype count = qsizetype(size - 2);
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
    options->setBeginStartsTransactions((flags & 0x11) == 0x11 || (flags & 0x42) == 0x42);

    // Without a REM line the tokens cover the text exactly, dollar-quoted
    // bodies or not.
    SQLMetadataTokenizer tokenizer(text, options);
    checkTokens(tokenizer, text.size(), !options->isOracle());
    SQLMetadataTokenizer dollarTokenizer(text, options);
    dollarTokenizer.setReadsDollarQuotes(true);
    checkTokens(dollarTokenizer, text.size(), !options->isOracle());

    const QStringList pieces = split(text, options);
    const QString joined = pieces.join(QString());
    check(text.startsWith(joined));
    check(text.mid(joined.size()).trimmed().isEmpty());
    checkSplitOfTwoScripts(text, cutAfterSemicolon, options);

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
