/*
 * Turns names and values into the text of MySQL statements. The constructor hands the keywords and
 * the back quote to SQLEscaper, and the methods supply what is particular to MySQL: how bytes and
 * texts become literals, how a database part leaves an object path, and which words are reserved.
 * A value goes from escapeColumnValueSpecial to escapeStringLiteral, which picks one of three
 * forms by the Literals mode fixed at construction. appendBackslashLiteral is a second writer of
 * one of these forms, working on UTF-8 bytes, so a change to the escapes in either pass must be
 * made in both.
 */
#include "Escaping/MySQLEscaper.h"

#include <MorrowHelpers/Connections/MorrowQuotedLiteral.h>

#include <QByteArray>

#include <algorithm>
#include <array>

// The mode is const for the escaper's whole life, so sessions that read literals differently need
// an escaper each, or one made with EitherMode.
MySQLEscaper::MySQLEscaper(const QStringList& keywords, Literals literals)
    : SQLEscaper(keywords)
    , m_literals(literals)
{
    setPreEscape(QStringLiteral("`"));
    setPostEscape(QStringLiteral("`"));
}

MySQLEscaper::~MySQLEscaper() = default;

// Gives literals for the two types that need a MySQL form and nullopt for the others, which tells
// the caller that this hook has no literal for the value. The test is on the stored type, not on
// whether the value is null or empty: a QVariant holding a null QString is still a QString and is
// written as a text, not as NULL.
std::optional<QString> MySQLEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    const int type = value.metaType().id();
    if (type == QMetaType::QByteArray) {
        // Two hex digits a byte, so no quote, backslash or character set can come into it: the
        // bytes 4D 59 become 0x4d59.
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    }
    if (type == QMetaType::QString)
        return escapeStringLiteral(value.toString());
    return std::nullopt;
}

QString MySQLEscaper::escapeStringLiteral(const QString& text) const
{
    if (m_literals == Literals::NoBackslashEscapes)
        return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', u'\'');
    if (m_literals == Literals::EitherMode) {
        // These three characters are the ones whose reading depends on the mode or the client. A
        // quote is not among them, since a doubled quote means one quote in both modes. So it's
        // stays a quoted literal, while a\b goes out as _utf8mb4 X'615c62'.
        const bool modeDependent = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == u'\\' || c == u'\r' || c == u'\0';
        });
        if (!modeDependent)
            return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', u'\'');
        // The connection's character set is utf8mb4: the text as it is, in
        // hex digits only, which neither mode nor the mariadb client reads
        // any other way.
        return QStringLiteral("_utf8mb4 X'%1'").arg(QString::fromLatin1(text.toUtf8().toHex()));
    }
    // The mariadb client reads a script by lines and drops the carriage
    // return of every CR LF, also inside a literal, and refuses a NUL:
    // written as escapes, the text loads back whole.
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'\'';
    const QChar* characters = text.constData();
    const qsizetype length = text.size();
    // What lies before start is already in the literal. The loop passes over plain characters and
    // copies them as one run when an escape or the end is reached.
    qsizetype start = 0;
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t c = characters[index].unicode();
        // Comparing UTF-16 units one at a time is enough: the halves of a surrogate pair never
        // equal one of these four.
        if (c != u'\'' && c != u'\\' && c != u'\r' && c != u'\0')
            continue;
        literal.append(characters + start, index - start);
        // The last branch stands for NUL without testing for it, because the filter above lets
        // only four characters through. A fifth character added there needs its own branch here,
        // or it would be written as \0.
        literal += c == u'\'' ? QLatin1String("''")
            : c == u'\\'   ? QLatin1String("\\\\")
            : c == u'\r'    ? QLatin1String("\\r")
                            : QLatin1String("\\0");
        start = index + 1;
    }
    literal.append(characters + start, length - start);
    literal += u'\'';
    return literal;
}

// Works on the caller's UTF-8 bytes and adds to the script directly, without a QString in between.
// The text is bounded by length alone, so it needs no terminator and may hold NUL bytes. What the
// script already holds stays in front of the literal.
void MySQLEscaper::appendBackslashLiteral(std::string& script, const char* utf8, qsizetype length)
{
    // UTF-8 continuation and lead bytes are never one of the four, so a
    // byte-wise pass escapes what the UTF-16 pass does.
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        table[0] = table['\r'] = table['\''] = table['\\'] = true;
        return table;
    }();
    script += '\'';
    const char* start = utf8;
    const char* const end = utf8 + length;
    for (const char* at = utf8; at < end; ++at) {
        const char c = *at;
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be -61 and
        // index before the table.
        if (!escaped[static_cast<unsigned char>(c)])
            continue;
        script.append(start, size_t(at - start));
        // Each of the four choices is exactly two bytes, which the fixed count relies on. The one
        // for NUL is a backslash and the digit 0, not a zero byte.
        script.append(c == '\'' ? "''" : c == '\\' ? "\\\\" : c == '\r' ? "\\r" : "\\0", 2);
        start = at + 1;
    }
    script.append(start, size_t(end - start));
    script += '\'';
}

// {shop, orders} becomes {orders}; a path of one part, or of three, comes back as it is. The
// overload below leaves a two-part path whole, so the two cannot stand in for each other.
QStringList MySQLEscaper::removeDatabaseFromObjectPath(const QStringList& parts) const
{
    return parts.size() == 2 ? QStringList{parts.at(1)} : parts;
}

// {shop, orders, id} gives the database shop and the path {orders, id}. The pointer may be null
// when the caller wants only the path.
QStringList MySQLEscaper::removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const
{
    if (parts.size() == 3) {
        if (database)
            *database = parts.first();
        return parts.mid(1);
    }
    // Cleared, not left alone, so that a value from an earlier call is not taken for this path's
    // database.
    if (database)
        *database = QString();
    return parts;
}

// The words MySQL and MariaDB take only quoted as a name: the keywords
// MariaDB 10.11 refuses as a column name, and those MySQL 8 reserved besides.
const QStringList& MySQLEscaper::reservedWords()
{
    // Built once, on the first call, and then shared: the reference stays valid until the program
    // ends. A word added here must be in lower case like the others.
    static const QStringList words{
        QStringLiteral("accessible"), QStringLiteral("add"), QStringLiteral("all"), QStringLiteral("alter"),
        QStringLiteral("analyze"), QStringLiteral("and"), QStringLiteral("as"), QStringLiteral("asc"),
        QStringLiteral("asensitive"), QStringLiteral("before"), QStringLiteral("between"), QStringLiteral("bigint"),
        QStringLiteral("binary"), QStringLiteral("blob"), QStringLiteral("both"), QStringLiteral("by"),
        QStringLiteral("call"), QStringLiteral("cascade"), QStringLiteral("case"), QStringLiteral("change"),
        QStringLiteral("char"), QStringLiteral("character"), QStringLiteral("check"), QStringLiteral("collate"),
        QStringLiteral("column"), QStringLiteral("condition"), QStringLiteral("constraint"),
        QStringLiteral("continue"), QStringLiteral("convert"), QStringLiteral("create"), QStringLiteral("cross"),
        QStringLiteral("cube"), QStringLiteral("cume_dist"), QStringLiteral("current_date"),
        QStringLiteral("current_time"), QStringLiteral("current_timestamp"), QStringLiteral("current_user"),
        QStringLiteral("cursor"), QStringLiteral("database"), QStringLiteral("databases"),
        QStringLiteral("day_hour"), QStringLiteral("day_microsecond"), QStringLiteral("day_minute"),
        QStringLiteral("day_second"), QStringLiteral("dec"), QStringLiteral("decimal"), QStringLiteral("declare"),
        QStringLiteral("default"), QStringLiteral("delayed"), QStringLiteral("delete"), QStringLiteral("dense_rank"),
        QStringLiteral("desc"), QStringLiteral("describe"), QStringLiteral("deterministic"),
        QStringLiteral("distinct"), QStringLiteral("distinctrow"), QStringLiteral("div"), QStringLiteral("double"),
        QStringLiteral("drop"), QStringLiteral("dual"), QStringLiteral("each"), QStringLiteral("else"),
        QStringLiteral("elseif"), QStringLiteral("empty"), QStringLiteral("enclosed"), QStringLiteral("escaped"),
        QStringLiteral("except"), QStringLiteral("exists"), QStringLiteral("exit"), QStringLiteral("explain"),
        QStringLiteral("false"), QStringLiteral("fetch"), QStringLiteral("first_value"), QStringLiteral("float"),
        QStringLiteral("float4"), QStringLiteral("float8"), QStringLiteral("for"), QStringLiteral("force"),
        QStringLiteral("foreign"), QStringLiteral("from"), QStringLiteral("fulltext"), QStringLiteral("function"),
        QStringLiteral("grant"), QStringLiteral("group"), QStringLiteral("grouping"), QStringLiteral("groups"),
        QStringLiteral("having"), QStringLiteral("high_priority"), QStringLiteral("hour_microsecond"),
        QStringLiteral("hour_minute"), QStringLiteral("hour_second"), QStringLiteral("if"), QStringLiteral("ignore"),
        QStringLiteral("in"), QStringLiteral("index"), QStringLiteral("infile"), QStringLiteral("inner"),
        QStringLiteral("inout"), QStringLiteral("insensitive"), QStringLiteral("insert"), QStringLiteral("int"),
        QStringLiteral("int1"), QStringLiteral("int2"), QStringLiteral("int3"), QStringLiteral("int4"),
        QStringLiteral("int8"), QStringLiteral("integer"), QStringLiteral("intersect"), QStringLiteral("interval"),
        QStringLiteral("into"), QStringLiteral("is"), QStringLiteral("iterate"), QStringLiteral("join"),
        QStringLiteral("json_table"), QStringLiteral("key"), QStringLiteral("keys"), QStringLiteral("kill"),
        QStringLiteral("lag"), QStringLiteral("last_value"), QStringLiteral("lateral"), QStringLiteral("lead"),
        QStringLiteral("leading"), QStringLiteral("leave"), QStringLiteral("left"), QStringLiteral("like"),
        QStringLiteral("limit"), QStringLiteral("linear"), QStringLiteral("lines"), QStringLiteral("load"),
        QStringLiteral("localtime"), QStringLiteral("localtimestamp"), QStringLiteral("lock"),
        QStringLiteral("long"), QStringLiteral("longblob"), QStringLiteral("longtext"), QStringLiteral("loop"),
        QStringLiteral("low_priority"), QStringLiteral("manual"), QStringLiteral("master_ssl_verify_server_cert"),
        QStringLiteral("match"), QStringLiteral("maxvalue"), QStringLiteral("mediumblob"),
        QStringLiteral("mediumint"), QStringLiteral("mediumtext"), QStringLiteral("middleint"),
        QStringLiteral("minute_microsecond"), QStringLiteral("minute_second"), QStringLiteral("mod"),
        QStringLiteral("modifies"), QStringLiteral("natural"), QStringLiteral("no_write_to_binlog"),
        QStringLiteral("not"), QStringLiteral("nth_value"), QStringLiteral("ntile"), QStringLiteral("null"),
        QStringLiteral("numeric"), QStringLiteral("of"), QStringLiteral("offset"), QStringLiteral("on"),
        QStringLiteral("optimize"), QStringLiteral("optimizer_costs"), QStringLiteral("optionally"),
        QStringLiteral("or"), QStringLiteral("order"), QStringLiteral("out"), QStringLiteral("outer"),
        QStringLiteral("outfile"), QStringLiteral("over"), QStringLiteral("parallel"), QStringLiteral("partition"),
        QStringLiteral("percent_rank"), QStringLiteral("precision"), QStringLiteral("primary"),
        QStringLiteral("procedure"), QStringLiteral("purge"), QStringLiteral("qualify"), QStringLiteral("range"),
        QStringLiteral("rank"), QStringLiteral("read"), QStringLiteral("reads"), QStringLiteral("real"),
        QStringLiteral("recursive"), QStringLiteral("references"), QStringLiteral("regexp"),
        QStringLiteral("release"), QStringLiteral("rename"), QStringLiteral("repeat"), QStringLiteral("replace"),
        QStringLiteral("require"), QStringLiteral("resignal"), QStringLiteral("restrict"), QStringLiteral("return"),
        QStringLiteral("returning"), QStringLiteral("revoke"), QStringLiteral("right"), QStringLiteral("rlike"),
        QStringLiteral("row"), QStringLiteral("row_number"), QStringLiteral("rows"), QStringLiteral("schema"),
        QStringLiteral("schemas"), QStringLiteral("second_microsecond"), QStringLiteral("select"),
        QStringLiteral("sensitive"), QStringLiteral("separator"), QStringLiteral("set"), QStringLiteral("show"),
        QStringLiteral("signal"), QStringLiteral("smallint"), QStringLiteral("spatial"), QStringLiteral("specific"),
        QStringLiteral("sql"), QStringLiteral("sql_big_result"), QStringLiteral("sql_calc_found_rows"),
        QStringLiteral("sql_no_cache"), QStringLiteral("sql_small_result"), QStringLiteral("sqlexception"),
        QStringLiteral("sqlstate"), QStringLiteral("sqlwarning"), QStringLiteral("ssl"), QStringLiteral("starting"),
        QStringLiteral("straight_join"), QStringLiteral("system"), QStringLiteral("table"),
        QStringLiteral("tablesample"), QStringLiteral("terminated"), QStringLiteral("then"),
        QStringLiteral("tinyblob"), QStringLiteral("tinyint"), QStringLiteral("tinytext"), QStringLiteral("to"),
        QStringLiteral("trailing"), QStringLiteral("trigger"), QStringLiteral("true"), QStringLiteral("undo"),
        QStringLiteral("union"), QStringLiteral("unique"), QStringLiteral("unlock"), QStringLiteral("unsigned"),
        QStringLiteral("update"), QStringLiteral("usage"), QStringLiteral("use"), QStringLiteral("using"),
        QStringLiteral("utc_date"), QStringLiteral("utc_time"), QStringLiteral("utc_timestamp"),
        QStringLiteral("values"), QStringLiteral("varbinary"), QStringLiteral("varchar"), QStringLiteral("varying"),
        QStringLiteral("when"), QStringLiteral("where"), QStringLiteral("while"), QStringLiteral("window"),
        QStringLiteral("with"), QStringLiteral("write"), QStringLiteral("xor"), QStringLiteral("year_month"),
        QStringLiteral("zerofill")};
    return words;
}
