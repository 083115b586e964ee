// Formatting changes only white space: over each dialect's keyword-heavy
// script, every literal, quoted name and word comes out as it went in.
#include "Dummy/MorrowDummyDBC.h"
#include "Formatter/MorrowQueryFormatter.h"
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLMetadataTokenizerOptions.h"
#include "SQL/SQLParserTokenizerToken.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The placeholder connection with a dialect of the test's choosing.
class DialectDBC : public MorrowDummyDBC {
public:
    // Takes the dialect as a callable instead of finished options, because createPreParserOptions
    // builds a new object on every call and has to set that object up again. The callable is taken
    // by value and moved into the member, so the caller's function need not outlive the
    // connection.
    explicit DialectDBC(std::function<void(SQLMetadataTokenizerOptions&)> dialect) : m_dialect(std::move(dialect)) {}
    // Starts from default options and lets the callable switch on what its dialect needs, so an
    // empty callable, as in the SQLite row, leaves the defaults untouched. Being const, it hands
    // out a separate object per call, and a change to one result never reaches the next.
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override
    {
        auto options = std::make_shared<SQLMetadataTokenizerOptions>();
        m_dialect(*options);
        return options;
    }

private:
    std::function<void(SQLMetadataTokenizerOptions&)> m_dialect;
};

// Letters, digits and these four symbols run together into one word, so "$1", "@p" and "t1" each
// compare as one piece. A colon is not among them: "@v:=1" splits into "@v", ":", "=" and "1".
bool formatterNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

// The text as the dialect reads it, white space aside: each literal, quoted
// name and comment whole, each word and each other character of code alone.
QStringList formatterPieces(const QString& text, const SQLMetadataTokenizerOptionsPointer& options)
{
    QStringList pieces;
    SQLMetadataTokenizer tokenizer(text, options);
    // Dollar quotes are switched on at the tokenizer itself, apart from the options. Without this
    // the body of "$fn$ ... $fn$" would be taken apart as code, and a change of spacing inside it
    // would no longer show in the pieces.
    tokenizer.setReadsDollarQuotes(options->isPostgres());
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        // The piece is cut from the source text by the token's range, so the comparison sees the
        // characters as written.
        const QString part = text.mid(token->range().location, token->range().length);
        const quint64 type = token->type();
        // Unknown, numeric and variable tokens count as code and are split further below. A token
        // of another type, such as a literal, quoted name or comment, becomes one piece.
        if (type != SQLParsingStateUnknown && type != SQLParsingStateNumeric && type != SQLParsingStateVariable) {
            // The formatter may indent the lines of a block comment afresh, so runs of white space
            // inside one are collapsed before comparing. Other whole tokens lose white space at
            // their ends only: "'b  c'" reduced to one blank would still fail the test.
            pieces.append(type == SQLParsingStateMultiLineComment ? part.simplified() : part.trimmed());
            return;
        }
        // Splits code without regard to the blanks in it. Symbols stand alone, so "a<=b" and "a <
        // = b" both give "a", "<", "=", "b": the formatter may space or join operators freely, but
        // a lost, added or reordered character changes the list.
        qsizetype i = 0;
        while (i < part.size()) {
            if (part.at(i).isSpace()) {
                ++i;
                continue;
            }
            // The end starts one past the current character, so each round consumes at least one
            // and the loop ends even on a symbol that is no name character.
            qsizetype end = i + 1;
            if (formatterNameCharacter(part.at(i))) {
                while (end < part.size() && formatterNameCharacter(part.at(end)))
                    ++end;
            }
            pieces.append(part.mid(i, end - i));
            i = end;
        }
    });
    return pieces;
}

// One row of the test: a label for failure messages, the dialect's option setup, a script to
// format, and the texts that must survive unchanged.
struct FormatterDialect {
    const char* name;
    std::function<void(SQLMetadataTokenizerOptions&)> options;
    QString script;
    // Texts that must come out exactly so.
    QStringList kept;
};

} // namespace

TEST(MorrowQueryFormatterDialects, FormattingKeepsEveryTokenAndEveryLiteral)
{
    // The literals are picked to trip a formatter that reads them as code: quotes inside dollar
    // quotes, doubled or backslashed quotes, brackets closed by "]]", Oracle's q'[...]' with a
    // quote and semicolon inside, and double blanks that would vanish if the text were laid out.
    const QList<FormatterDialect> dialects = {
        {"PostgreSQL",
         [](SQLMetadataTokenizerOptions& o) { o.setIsPostgres(true); },
         QStringLiteral("select $$it's a \"dollar\" string$$ as s, E'tab\\there' as e;\n"
                        "create function f() returns setof text language sql as $fn$ select 'x' where a=1 $fn$;\n"
                        "select count(*) names, array_agg(x order by y) filter (where z) from t group by 1 "
                        "having count(*)>1 order by 2 desc limit 5 offset 1;\n"
                        "select * from (select a from t where b = 1) names;\n"
                        "select a::int, b->>'k', c #>> '{a,b}', 'C:\\' as path, 'b  c' from \"Select\" "
                        "where d ~* 'x' and e is not distinct from f;"),
         {QStringLiteral("$$it's a \"dollar\" string$$"), QStringLiteral("E'tab\\there'"),
          QStringLiteral("$fn$ select 'x' where a=1 $fn$"), QStringLiteral("'C:\\'"), QStringLiteral("'b  c'")}},
        {"MySQL",
         [](SQLMetadataTokenizerOptions& o) {
             // The script's last statement follows "# a comment", which has to be read as a
             // comment up to the line end.
             o.setHashMarksAreComments(true);
             // Needed for 'it\'s  here': with the backslash as a plain character the string would
             // end after "it" and the rest would be read as code.
             o.setBackslashEscapesInStrings(true);
             o.setSingleLineCommentsRequireSpace(true);
         },
         QStringLiteral("select `select`, 'it\\'s  here', \"dq\\\"x\", @v:=1, a<=>b from `my  t` where x regexp '^a' "
                        "group by a with rollup limit 1,2;\n"
                        "insert into t (a) values (1) on duplicate key update a = values(a);\n"
                        "# a comment\nselect * from t1 straight_join t2 using (id) where t1.names like '%\\_%';"),
         {QStringLiteral("`my  t`"), QStringLiteral("'it\\'s  here'"), QStringLiteral("\"dq\\\"x\"")}},
        {"SQL Server",
         [](SQLMetadataTokenizerOptions& o) {
             o.setIncludeMSSQLVariables(true);
             o.setAllowNestedMultilineComments(true);
         },
         QStringLiteral("select top 10 [order], N'Unicode ''q''  x', @p from [dbo].[my  table] where [a]]b] = 1 "
                        "order by [order] offset 0 rows fetch next 5 rows only;\n"
                        "declare @x nvarchar(max) = N'a;b'; select @x;"),
         {QStringLiteral("N'Unicode ''q''  x'"), QStringLiteral("[my  table]"), QStringLiteral("[a]]b]"),
          QStringLiteral("N'a;b'")}},
        {"Oracle",
         [](SQLMetadataTokenizerOptions& o) { o.setIsOracle(true); },
         QStringLiteral("select q'[it's;  a ] quote]' as s, Q'{x  y}', nq'!y'!' from dual connect by level <= 3;\n"
                        "select \"Names\", names from t where rownum < 5 start with a = 1 connect by prior a = b;"),
         {QStringLiteral("q'[it's;  a ] quote]'"), QStringLiteral("Q'{x  y}'"), QStringLiteral("nq'!y'!'")}},
        {"SQLite",
         [](SQLMetadataTokenizerOptions&) {},
         QStringLiteral("select \"a\"\"b\", [br  x], `bt`, 'x''y  z' from t where a glob '*' limit 1;"),
         {QStringLiteral("\"a\"\"b\""), QStringLiteral("[br  x]"), QStringLiteral("'x''y  z'")}},
    };
    for (const FormatterDialect& dialect : dialects) {
        // Adds the dialect's name to each failure in this round, since the rows share the same
        // expectations.
        SCOPED_TRACE(dialect.name);
        auto settings = std::make_shared<MorrowQueryFormatterSettings>();
        // The formatter and the comparison below take their options from this one connection, so
        // both read the script by the same dialect.
        settings->dbc = std::make_shared<DialectDBC>(dialect.options);
        settings->tabString = QStringLiteral("  ");
        const QString formatted = MorrowQueryFormatter::prettyPrintQuery(dialect.script, settings);
        const auto options = settings->dbc->createPreParserOptions();
        // Compares contents and order. The script itself is the expected value, so a new dialect
        // row needs no hand-written layout.
        EXPECT_EQ(formatterPieces(formatted, options), formatterPieces(dialect.script, options))
            << formatted.toStdString();
        // A word after a closing parenthesis stays a word of its own.
        static const QRegularExpression glued(QStringLiteral("\\)[A-Za-z_]"));
        // Guards cases such as "count(*) names", which must not come out as "count(*)names"; the
        // pieces would be equal either way. The pattern searches the whole output, literals
        // included, so a script may not hold a literal with a letter right after ")".
        EXPECT_FALSE(formatted.contains(glued)) << formatted.toStdString();
        // Searches the raw output without the tokenizer. A literal that the tokenizer misreads the
        // same way in both texts could pass the comparison of pieces, but not this one.
        for (const QString& literal : dialect.kept)
            EXPECT_TRUE(formatted.contains(literal)) << literal.toStdString() << "\n" << formatted.toStdString();
    }
}

// Changing the letter case of keywords never reaches into a literal.
TEST(MorrowQueryFormatterDialects, KeywordCaseStaysOutOfDollarQuotes)
{
    auto settings = std::make_shared<MorrowQueryFormatterSettings>();
    settings->dbc = std::make_shared<DialectDBC>([](SQLMetadataTokenizerOptions& o) { o.setIsPostgres(true); });
    // The dollar-quoted body holds "select" and "where" in lower case, both on this list, so
    // recasing that reached into it would show.
    settings->keywords = {QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("AS")};
    settings->keywordAction = MorrowQueryFormatterActionUppercase;
    const QString formatted = MorrowQueryFormatter::prettyPrintQuery(
        QStringLiteral("select 1 as a, $fn$ select 'x' where a=1 $fn$ as b"), settings);
    // Proves that recasing took place at all; without it the next check would also pass for a
    // formatter that changes no letter case.
    EXPECT_TRUE(formatted.startsWith(QStringLiteral("SELECT"))) << formatted.toStdString();
    EXPECT_TRUE(formatted.contains(QStringLiteral("$fn$ select 'x' where a=1 $fn$"))) << formatted.toStdString();
}
