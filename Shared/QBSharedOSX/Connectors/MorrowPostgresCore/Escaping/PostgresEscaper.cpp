/*
 * Writes names and values the way PostgreSQL reads them. Names are quoted with double quotes, and
 * isBareName() tells which can stand without them. Values that need a PostgreSQL form go through
 * escapeColumnValueSpecial(), which writes texts by way of escapeStringLiteral() and bytes as a
 * hex decode. The rest of the escaping is left to SQLEscaper, which also receives the keywords.
 */
#include "Escaping/PostgresEscaper.h"

#include <MorrowHelpers/Connections/MorrowQuotedLiteral.h>

#include <QByteArray>

// The keywords given here decide which names isBareName() refuses as words of the language.
PostgresEscaper::PostgresEscaper(const QStringList& keywords)
    : SQLEscaper(keywords)
{
    setPreEscape(QStringLiteral("\""));
    setPostEscape(QStringLiteral("\""));
}

PostgresEscaper::~PostgresEscaper() = default;

// A name is bare when PostgreSQL reads it unquoted as exactly the same name. orders and _tmp1
// pass; Orders fails because it would be folded to orders, 2fa because of its leading digit, my
// table because of the blank, and order if it is among the keywords.
bool PostgresEscaper::isBareName(const QString& name) const
{
    // This check must come first, as front() may not be called on an empty text.
    if (name.isEmpty())
        return false;
    // Digits and $ are allowed inside a name but not at its start. A capital passes this test and
    // is refused in the loop below.
    const QChar first = name.front();
    if (!(first == u'_' || first.isLetter()))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Capitals A to Z are left out on purpose: unquoted, they would be folded to small letters
        // and name another object.
        const bool plain = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
        // PostgreSQL folds only ASCII letters; other letters stand as written.
        const bool foreignLetter = u > 0x7F && c.isLetter();
        if (!plain && !foreignLetter)
            return false;
    }
    // By now the ASCII letters are known to be small, so keywords kept in small letters are enough
    // for this check.
    return !isKeyword(name);
}

// Gives the literal for types with a form of their own; nullopt says that this class has none for
// the value, as with numbers or dates.
std::optional<QString> PostgresEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        // Only the null marker is NULL; the text "NULL" is data.
        return escapeStringLiteral(value.toString());
    case QMetaType::QByteArray:
        // The bytes 00 FF become decode('00FF','hex'), which PostgreSQL turns back into bytea. Hex
        // digits contain neither quotes nor backslashes, so they need no escaping, and the form
        // does not depend on the server's settings for strings.
        return QStringLiteral("decode('%1','hex')").arg(QString::fromLatin1(value.toByteArray().toHex().toUpper()));
    default:
        return std::nullopt;
    }
}

// A backslash in a plain '...' literal is read as itself or as an escape, depending on the
// server's standard_conforming_strings. The E'...' form has one meaning under both settings, so
// texts with a backslash, such as a Windows path, take it.
QString PostgresEscaper::escapeStringLiteral(const QString& text) const
{
    if (!text.contains(u'\\'))
        return SQLEscaper::escapeStringLiteral(text);
    // Within E'...' a single backslash would start an escape and a single quote would end the
    // text, so both characters are passed on for escaping.
    return morrowQuotedLiteral(text, QLatin1String("E'"), u'\'', u'\\');
}

// The words PostgreSQL does not take as a bare column name everywhere: its
// reserved ones, those that may only name functions or types, and those
// that may only name columns (pg_get_keywords' catcodes R, T and C of
// PostgreSQL 15, and the ones later versions added).
const QStringList& PostgresEscaper::reservedWords()
{
    // Built once and shared by later calls. The words are in small letters, the spelling in which
    // isBareName() looks them up. A word too many here costs just a pair of quotes, since a name
    // in small letters means the same quoted or not; a reserved word that is missing would be
    // written bare and break the statement.
    static const QStringList words{
        QStringLiteral("all"), QStringLiteral("analyse"), QStringLiteral("analyze"), QStringLiteral("and"),
        QStringLiteral("any"), QStringLiteral("array"), QStringLiteral("as"), QStringLiteral("asc"),
        QStringLiteral("asymmetric"), QStringLiteral("authorization"), QStringLiteral("between"),
        QStringLiteral("bigint"), QStringLiteral("binary"), QStringLiteral("bit"), QStringLiteral("boolean"),
        QStringLiteral("both"), QStringLiteral("case"), QStringLiteral("cast"), QStringLiteral("char"),
        QStringLiteral("character"), QStringLiteral("check"), QStringLiteral("coalesce"), QStringLiteral("collate"),
        QStringLiteral("collation"), QStringLiteral("column"), QStringLiteral("concurrently"),
        QStringLiteral("constraint"), QStringLiteral("create"), QStringLiteral("cross"),
        QStringLiteral("current_catalog"), QStringLiteral("current_date"), QStringLiteral("current_role"),
        QStringLiteral("current_schema"), QStringLiteral("current_time"), QStringLiteral("current_timestamp"),
        QStringLiteral("current_user"), QStringLiteral("dec"), QStringLiteral("decimal"), QStringLiteral("default"),
        QStringLiteral("deferrable"), QStringLiteral("desc"), QStringLiteral("distinct"), QStringLiteral("do"),
        QStringLiteral("else"), QStringLiteral("end"), QStringLiteral("except"), QStringLiteral("exists"),
        QStringLiteral("extract"), QStringLiteral("false"), QStringLiteral("fetch"), QStringLiteral("float"),
        QStringLiteral("for"), QStringLiteral("foreign"), QStringLiteral("freeze"), QStringLiteral("from"),
        QStringLiteral("full"), QStringLiteral("grant"), QStringLiteral("greatest"), QStringLiteral("group"),
        QStringLiteral("grouping"), QStringLiteral("having"), QStringLiteral("ilike"), QStringLiteral("in"),
        QStringLiteral("initially"), QStringLiteral("inner"), QStringLiteral("inout"), QStringLiteral("int"),
        QStringLiteral("integer"), QStringLiteral("intersect"), QStringLiteral("interval"), QStringLiteral("into"),
        QStringLiteral("is"), QStringLiteral("isnull"), QStringLiteral("join"), QStringLiteral("json"),
        QStringLiteral("json_array"), QStringLiteral("json_arrayagg"), QStringLiteral("json_exists"),
        QStringLiteral("json_object"), QStringLiteral("json_objectagg"), QStringLiteral("json_query"),
        QStringLiteral("json_scalar"), QStringLiteral("json_serialize"), QStringLiteral("json_table"),
        QStringLiteral("json_value"), QStringLiteral("lateral"), QStringLiteral("leading"), QStringLiteral("least"),
        QStringLiteral("left"), QStringLiteral("like"), QStringLiteral("limit"), QStringLiteral("localtime"),
        QStringLiteral("localtimestamp"), QStringLiteral("merge_action"), QStringLiteral("national"),
        QStringLiteral("natural"), QStringLiteral("nchar"), QStringLiteral("none"), QStringLiteral("normalize"),
        QStringLiteral("not"), QStringLiteral("notnull"), QStringLiteral("null"), QStringLiteral("nullif"),
        QStringLiteral("numeric"), QStringLiteral("offset"), QStringLiteral("on"), QStringLiteral("only"),
        QStringLiteral("or"), QStringLiteral("order"), QStringLiteral("out"), QStringLiteral("outer"),
        QStringLiteral("overlaps"), QStringLiteral("overlay"), QStringLiteral("placing"), QStringLiteral("position"),
        QStringLiteral("precision"), QStringLiteral("primary"), QStringLiteral("real"), QStringLiteral("references"),
        QStringLiteral("returning"), QStringLiteral("right"), QStringLiteral("row"), QStringLiteral("select"),
        QStringLiteral("session_user"), QStringLiteral("setof"), QStringLiteral("similar"),
        QStringLiteral("smallint"), QStringLiteral("some"), QStringLiteral("substring"), QStringLiteral("symmetric"),
        QStringLiteral("system_user"), QStringLiteral("table"), QStringLiteral("tablesample"),
        QStringLiteral("then"), QStringLiteral("time"), QStringLiteral("timestamp"), QStringLiteral("to"),
        QStringLiteral("trailing"), QStringLiteral("treat"), QStringLiteral("trim"), QStringLiteral("true"),
        QStringLiteral("union"), QStringLiteral("unique"), QStringLiteral("user"), QStringLiteral("using"),
        QStringLiteral("values"), QStringLiteral("varchar"), QStringLiteral("variadic"), QStringLiteral("verbose"),
        QStringLiteral("when"), QStringLiteral("where"), QStringLiteral("window"), QStringLiteral("with"),
        QStringLiteral("xmlattributes"), QStringLiteral("xmlconcat"), QStringLiteral("xmlelement"),
        QStringLiteral("xmlexists"), QStringLiteral("xmlforest"), QStringLiteral("xmlnamespaces"),
        QStringLiteral("xmlparse"), QStringLiteral("xmlpi"), QStringLiteral("xmlroot"),
        QStringLiteral("xmlserialize"), QStringLiteral("xmltable")};
    return words;
}
