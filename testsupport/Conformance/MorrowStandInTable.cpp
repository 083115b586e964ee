/*
 * Plays one database table in memory that answers the SQL text sent to it. run cuts a batch into
 * tokens, groups them into statements and hands each to runOne, which reads it through a Reader
 * and applies it to m_rows. Column 0 is the key, handed out from m_nextKey, and m_lastKey keeps
 * the last one inserted for identity lookups. run, reset, isEmpty and lastKey lock m_mutex, while
 * runOne, conditions and matches rely on the caller holding it. From runOne, nullopt means the SQL
 * was not understood, whereas a Result with an error text is the table refusing it.
 */
#include "MorrowStandInTable.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

// Word is an unquoted run, numbers included; Name is a quoted identifier, Text a string literal
// and Sign punctuation. The quotes are gone from text, so kind alone tells the string 'NULL' from
// the keyword NULL.
struct StandInToken {
    enum Kind { Word, Name, Text, Sign } kind = Word;
    QString text;
};

// One escape after a backslash, as Snowflake reads it in a string: the
// C escapes, \ooo in octal, \xhh and \uhhhh; any other character stands for itself.
void standInEscape(const QString& batch, qsizetype* at, QString* text)
{
    // The caller guarantees a character after the backslash, so this access is in range.
    const QChar c = batch.at(*at);
    ++*at;
    // Takes at most count digits and stops at the first that does not fit the base: \x4G yields
    // "4" and leaves G in the string. With no digit the result is empty, which toUInt turns into
    // 0.
    const auto digits = [&](int count, int base) {
        QString taken;
        while (taken.size() < count && *at < batch.size()) {
            bool ok = false;
            QString(batch.at(*at)).toInt(&ok, base);
            if (!ok)
                break;
            taken += batch.at((*at)++);
        }
        return taken;
    };
    switch (c.unicode()) {
    case 'b': *text += u'\b'; return;
    case 'f': *text += u'\f'; return;
    case 'n': *text += u'\n'; return;
    case 'r': *text += u'\r'; return;
    case 't': *text += u'\t'; return;
    case 'x': *text += QChar(char16_t(digits(2, 16).toUInt(nullptr, 16))); return;
    case 'u': *text += QChar(char16_t(digits(4, 16).toUInt(nullptr, 16))); return;
    default:
        if (c >= u'0' && c <= u'7') {
            // The first octal digit was already passed as c, so step back to read it with the
            // others: \101 takes "101", which is 65, the letter A.
            --*at;
            *text += QChar(char16_t(digits(3, 8).toUInt(nullptr, 8)));
            return;
        }
        *text += c;
    }
}

// Reads up to the closing quote, a doubled one standing for itself (and,
// where the engine reads them, a backslash's escapes).
QString standInQuoted(const QString& batch, qsizetype* at, QChar close, bool backslashEscapes = false)
{
    // Starts just after the opening quote and ends just after the closing one. The input it''s'
    // gives it's; a string that is not closed runs to the end of the batch.
    QString text;
    while (*at < batch.size()) {
        const QChar c = batch.at(*at);
        // Escapes come before the quote test so that \' does not end the string. A backslash that
        // is the batch's last character stands for itself.
        if (backslashEscapes && c == u'\\' && *at + 1 < batch.size()) {
            ++*at;
            standInEscape(batch, at, &text);
            continue;
        }
        if (c == close) {
            if (*at + 1 < batch.size() && batch.at(*at + 1) == close) {
                text += close;
                *at += 2;
                continue;
            }
            ++*at;
            break;
        }
        text += c;
        ++*at;
    }
    return text;
}

// With @ among these characters, @@IDENTITY arrives as one word. The dot is left out, so a dotted
// name splits into its parts.
bool standInWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

QList<StandInToken> standInTokens(const QString& batch, bool backslashEscapes)
{
    QList<StandInToken> tokens;
    qsizetype at = 0;
    const qsizetype size = batch.size();
    while (at < size) {
        const QChar c = batch.at(at);
        if (c.isSpace()) {
            ++at;
        } else if (c == u'-' && at + 1 < size && batch.at(at + 1) == u'-') {
            // Stops at the newline without taking it; the next round skips it as a space.
            while (at < size && batch.at(at) != u'\n')
                ++at;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && at + 1 < size && batch.at(at + 1) == u'\''
                                  && (at == 0 || !standInWordCharacter(batch.at(at - 1))))) {
            // Steps over the quote, or over N and the quote, so N'abc' and 'abc' give the same
            // Text token.
            at += c == u'\'' ? 1 : 2;
            tokens.append({StandInToken::Text, standInQuoted(batch, &at, u'\'', backslashEscapes)});
        } else if (c == u'[' || c == u'"' || c == u'`') {
            // A bracket closes with its counterpart and the other two with themselves; doubling
            // works here too, so [a]]b] is the name a]b. Backslashes have no special meaning in
            // names.
            ++at;
            tokens.append({StandInToken::Name, standInQuoted(batch, &at, c == u'[' ? u']' : c)});
        } else if (standInWordCharacter(c)) {
            // So 1.5 stays one token, as literal expects, while t.id becomes three, as name
            // expects.
            QString text;
            // A number keeps its decimal point.
            while (at < size && (standInWordCharacter(batch.at(at)) || (batch.at(at) == u'.' && !text.isEmpty() && text.at(0).isDigit())))
                text += batch.at(at++);
            tokens.append({StandInToken::Word, text});
        } else {
            QString sign(c);
            ++at;
            // Comparisons such as <= and <> become one sign, which lets conditions take "<=" in a
            // single step.
            if ((c == u'<' || c == u'>' || c == u'!') && at < size && (batch.at(at) == u'=' || batch.at(at) == u'>'))
                sign += batch.at(at++);
            tokens.append({StandInToken::Sign, sign});
        }
    }
    return tokens;
}

// Quoted names and strings do not match, so a column written [select] is not mistaken for the
// keyword.
bool standInIsWord(const StandInToken& token, const char* word)
{
    return token.kind == StandInToken::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The batch's statements, split at semicolons and the words that begin one.
QList<QList<StandInToken>> standInStatements(const QList<StandInToken>& tokens)
{
    // Begins with one empty statement so that split.last() is valid from the first token on.
    QList<QList<StandInToken>> split{QList<StandInToken>()};
    for (const StandInToken& token : tokens) {
        if (token.kind == StandInToken::Sign && token.text == QStringLiteral(";")) {
            split.append(QList<StandInToken>());
            continue;
        }
        // These words let a batch do without semicolons: BEGIN UPDATE t SET a = 1 COMMIT becomes
        // three statements, with the SET kept inside the UPDATE.
        static const char* const starting[] = {"SELECT", "UPDATE", "INSERT", "DELETE", "BEGIN", "END", "SET", "COMMIT", "ROLLBACK"};
        const bool starts = std::any_of(std::begin(starting), std::end(starting), [&](const char* word) { return standInIsWord(token, word); });
        // A SET inside an UPDATE, a SELECT in parentheses or ending an INSERT stay in their statement.
        const QList<StandInToken>& current = split.last();
        const bool inside = !current.isEmpty()
                            && ((standInIsWord(token, "SET") && standInIsWord(current.first(), "UPDATE"))
                                || (standInIsWord(token, "SELECT")
                                    && (standInIsWord(current.first(), "INSERT")
                                        || (current.last().kind == StandInToken::Sign && current.last().text == QStringLiteral("(")))));
        // The append may move the lists, so current must not be used after this line.
        if (starts && !inside && !current.isEmpty())
            split.append(QList<StandInToken>());
        split.last().append(token);
    }
    // Semicolons leave empty statements behind; run calls first() on each statement and needs them
    // gone.
    split.removeIf([](const QList<StandInToken>& one) { return one.isEmpty(); });
    return split;
}

} // namespace

// A cursor over one statement. take moves forward only on a match, so callers can try alternatives
// one after another. It is built by aggregate initialisation from tokens and lastKey, so those two
// must stay the first fields and in this order.
struct MorrowStandInTable::Reader {
    QList<StandInToken> tokens;
    qint64 lastKey = 0;
    qsizetype at = 0;

    bool atEnd() const { return at >= tokens.size(); }
    bool isWord(const char* word) const { return !atEnd() && standInIsWord(tokens.at(at), word); }
    bool isSign(const char* sign) const
    {
        return !atEnd() && tokens.at(at).kind == StandInToken::Sign && tokens.at(at).text == QLatin1String(sign);
    }
    bool take(const char* wordOrSign)
    {
        if (isWord(wordOrSign) || isSign(wordOrSign)) {
            ++at;
            return true;
        }
        return false;
    }
    // A dotted name's last part.
    std::optional<QString> name()
    {
        // Each round overwrites the part before, so dbo.[Items] gives Items and the qualifier is
        // ignored. The result is nullopt when no name starts here.
        std::optional<QString> last;
        while (!atEnd() && (tokens.at(at).kind == StandInToken::Name || tokens.at(at).kind == StandInToken::Word)) {
            last = tokens.at(at++).text;
            if (!take("."))
                break;
        }
        return last;
    }
    // TOP n, its n in limit when one is given.
    void skipTop(std::optional<qint64>* limit = nullptr)
    {
        if (!take("TOP"))
            return;
        // TOP 5 and TOP (5) both give 5.
        const bool parenthesised = take("(");
        // UPDATE and DELETE pass no limit, so for them the count is read past and not kept.
        if (limit && !atEnd())
            *limit = tokens.at(at).text.toLongLong();
        ++at;
        if (parenthesised)
            take(")");
    }
    // The most rows a SELECT asks for (TOP, LIMIT, ROWNUM <= n, FETCH FIRST n).
    std::optional<qint64> rowLimit = std::nullopt;
    // A literal's text, nullopt for NULL; false when none is here.
    bool literal(std::optional<QString>* value)
    {
        if (atEnd())
            return false;
        if (take("CAST") || take("CONVERT") || take("TO_DATE")) {
            if (!take("("))
                return false;
            // The first string inside the call is the value and the rest is passed over, with
            // depth finding the matching parenthesis: CAST('2024-01-02' AS date) gives 2024-01-02.
            // A call without a string inside gives false.
            int depth = 1;
            bool found = false;
            while (!atEnd() && depth > 0) {
                if (isSign("("))
                    ++depth;
                else if (isSign(")"))
                    --depth;
                else if (!found && tokens.at(at).kind == StandInToken::Text) {
                    *value = tokens.at(at).text;
                    found = true;
                }
                ++at;
            }
            return found;
        }
        if (tokens.at(at).kind == StandInToken::Text) {
            *value = tokens.at(at++).text;
            return true;
        }
        if (take("NULL")) {
            *value = std::nullopt;
            return true;
        }
        // (SELECT MAX(key) FROM t): the last key given, the rows here being the test's alone.
        if (isSign("(") && at + 2 < tokens.size() && standInIsWord(tokens.at(at + 1), "SELECT") && standInIsWord(tokens.at(at + 2), "MAX")) {
            // The first pass stands on the opening parenthesis and raises depth to 1, so the test
            // has to follow the step; tested first, depth 0 would end the loop at once.
            int depth = 0;
            do {
                depth += isSign("(") ? 1 : isSign(")") ? -1 : 0;
                ++at;
            } while (!atEnd() && depth > 0);
            *value = QString::number(lastKey);
            return true;
        }
        if (take("@@IDENTITY") || take("SCOPE_IDENTITY")) {
            // The parentheses are optional because SCOPE_IDENTITY() has them and @@IDENTITY does
            // not.
            if (take("("))
                take(")");
            *value = QString::number(lastKey);
            return true;
        }
        // The minus is a token of its own, so -12 arrives as a sign and a word and is joined again
        // here. It stays consumed if no number follows, which is harmless because callers give up
        // on false.
        const bool negative = take("-");
        if (!atEnd() && tokens.at(at).kind == StandInToken::Word && tokens.at(at).text.at(0).isDigit()) {
            *value = (negative ? QStringLiteral("-") : QString()) + tokens.at(at++).text;
            return true;
        }
        return false;
    }
};

MorrowStandInTable::MorrowStandInTable(const QString& name, const QList<Column>& columns, const QString& countsRevisions)
    : m_name(name)
    , m_columns(columns)
{
    // -1 switches revision counting off; a name that matches no column ends in -1 as well.
    m_revision = countsRevisions.isEmpty() ? -1 : columnNamed(countsRevisions);
}

void MorrowStandInTable::reset(const QList<QVariantList>& rows)
{
    std::lock_guard guard(m_mutex);
    m_rows.clear();
    for (const QVariantList& given : rows) {
        // Keys are the positions from 1 on, and the given values start at column 1, hence column -
        // 1 below. With three columns, a first row {"a"} is stored as 1, "a" and the default of
        // the third column.
        QVariantList row{qint64(m_rows.size() + 1)};
        for (int column = 1; column < m_columns.size(); ++column)
            row.append(given.value(column - 1, m_columns.at(column).defaultValue));
        if (m_revision >= 0)
            row[m_revision] = qint64(1);
        m_rows.append(row);
    }
    // After three rows the next key is 4. The last key is 0 until something is inserted.
    m_nextKey = m_rows.size() + 1;
    m_lastKey = 0;
}

bool MorrowStandInTable::isEmpty() const
{
    std::lock_guard guard(m_mutex);
    return m_rows.isEmpty();
}

qint64 MorrowStandInTable::lastKey() const
{
    std::lock_guard guard(m_mutex);
    return m_lastKey;
}

int MorrowStandInTable::columnNamed(const QString& name) const
{
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns.at(column).name.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

bool MorrowStandInTable::convert(int column, const std::optional<QString>& text, QVariant* value) const
{
    // NULL converts for every column except the key, so an UPDATE that sets the key to NULL ends
    // in a conversion error.
    if (!text) {
        *value = QVariant();
        return column != 0;
    }
    const Column& described = m_columns.at(column);
    bool ok = true;
    switch (described.kind) {
    case Kind::Integer: *value = text->toLongLong(&ok); break;
    case Kind::Text: *value = *text; break;
    // Decimals are kept as text with a fixed number of places: at scale 2, both 2.5 and 2.50 are
    // stored as "2.50" and so compare equal in matches.
    case Kind::Decimal: *value = QString::number(text->toDouble(&ok), 'f', described.scale); break;
    case Kind::Date: {
        // A time after the date is cut off: "2024-03-05 10:00:00" gives 5 March 2024.
        const QDate date = QDate::fromString(text->left(10), Qt::ISODate);
        ok = date.isValid();
        *value = date;
        break;
    }
    case Kind::DateTime: {
        // A wall-clock time without zone, as TIMESTAMP and DATETIME keep it.
        const QDateTime moment = QDateTime::fromString(text->left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDate day = QDate::fromString(text->left(10), Qt::ISODate);
        // A bare date passes only at exactly ten characters: "2024-03-05" becomes the start of
        // that day, while "2024-03-05 xx" is refused.
        ok = moment.isValid() || (text->size() == 10 && day.isValid());
        *value = moment.isValid() ? moment : day.startOfDay();
        break;
    }
    }
    return ok;
}

bool MorrowStandInTable::conditions(Reader& reader, QList<std::pair<int, std::optional<QString>>>* terms) const
{
    // No WHERE is a success with no terms, which matches every row; a DELETE without one therefore
    // empties the table.
    if (!reader.take("WHERE"))
        return true;
    do {
        const bool parenthesised = reader.take("(");
        const std::optional<QString> name = reader.name();
        // Oracle's paging by ROWNUM.
        if (name && name->compare(QStringLiteral("ROWNUM"), Qt::CaseInsensitive) == 0) {
            std::optional<QString> limit;
            bool below = false;
            if (!reader.take("<=")) {
                if (!reader.take("<"))
                    return false;
                below = true;
            }
            if (!reader.literal(&limit))
                return false;
            // ROWNUM adds no term but limits the rows: both ROWNUM <= 10 and ROWNUM < 11 give 10.
            if (limit)
                reader.rowLimit = limit->toLongLong() - (below ? 1 : 0);
            if (parenthesised && !reader.take(")"))
                return false;
            // In a do-while, continue goes to the loop's condition, so an AND after the ROWNUM
            // term is still taken.
            continue;
        }
        const int column = name ? columnNamed(*name) : -1;
        if (column < 0)
            return false;
        std::optional<QString> value;
        // value stays nullopt for IS NULL, which matches reads as a test for null.
        if (reader.take("IS")) {
            if (!reader.take("NULL"))
                return false;
        } else if (reader.take("IN")) {
            // Exactly one value is read: IN (3) works like = 3, while IN (3, 4) is not understood.
            if (!reader.take("(") || !reader.literal(&value) || !reader.take(")"))
                return false;
        } else if (!reader.take("=") || !reader.literal(&value)) {
            return false;
        }
        if (parenthesised && !reader.take(")"))
            return false;
        terms->append({column, value});
    } while (reader.take("AND"));
    return true;
}

bool MorrowStandInTable::matches(const QVariantList& row, const QList<std::pair<int, std::optional<QString>>>& terms) const
{
    for (const auto& [column, text] : terms) {
        QVariant value;
        if (!text) {
            if (!row.at(column).isNull())
                return false;
            continue;
        }
        // The text takes the column's kind before the comparison, so 3 and '3' both find the
        // integer 3. Text that does not convert matches no row and raises no error.
        if (!convert(column, text, &value) || value != row.at(column))
            return false;
    }
    return true;
}

// An UPDATE, a DELETE or a plain INSERT is parsed before any row changes, so a statement that is
// not understood leaves the table as it was. INSERT ALL differs: it applies each INTO when it gets
// there.
std::optional<MorrowStandInTable::Result> MorrowStandInTable::runOne(Reader& reader)
{
    Result result;
    QList<std::pair<int, std::optional<QString>>> terms;
    const auto columnList = [&](QList<int>* named) {
        do {
            const std::optional<QString> name = reader.name();
            const int column = name ? columnNamed(*name) : -1;
            if (column < 0)
                return false;
            named->append(column);
        } while (reader.take(","));
        return true;
    };
    if (reader.take("SELECT")) {
        reader.skipTop(&reader.rowLimit);
        result.selects = true;
        if (reader.take("*")) {
            for (int column = 0; column < m_columns.size(); ++column)
                result.columns.append(column);
        } else if (!columnList(&result.columns)) {
            return std::nullopt;
        }
        if (!reader.take("FROM") || reader.name().value_or(QString()).compare(m_name, Qt::CaseInsensitive) != 0
            || !conditions(reader, &terms))
            return std::nullopt;
        QList<std::pair<int, bool>> order;
        if (reader.take("ORDER")) {
            reader.take("BY");
            do {
                const std::optional<QString> name = reader.name();
                const int column = name ? columnNamed(*name) : -1;
                if (column < 0)
                    return std::nullopt;
                const bool descending = reader.take("DESC");
                reader.take("ASC");
                order.append({column, !descending});
            } while (reader.take(","));
        }
        // LIMIT n and FETCH FIRST n ROWS ONLY keep the first n rows; an OFFSET is not read.
        if (reader.take("LIMIT")) {
            if (!reader.atEnd() && reader.tokens.at(reader.at).text.at(0).isDigit())
                reader.rowLimit = reader.tokens.at(reader.at).text.toLongLong();
            // Jumping to the end lets whatever follows the count pass the atEnd test below.
            reader.at = reader.tokens.size();
        } else if (reader.take("FETCH")) {
            if (reader.take("FIRST") || reader.take("NEXT")) {
                if (!reader.atEnd() && reader.tokens.at(reader.at).text.at(0).isDigit())
                    reader.rowLimit = reader.tokens.at(reader.at).text.toLongLong();
            }
            reader.at = reader.tokens.size();
        } else if (reader.take("OFFSET")) {
            reader.at = reader.tokens.size();
        }
        if (!reader.atEnd())
            return std::nullopt;
        QList<QVariantList> picked;
        for (const QVariantList& row : m_rows)
            if (matches(row, terms))
                picked.append(row);
        // The sort is stable, so ties keep the table's order; without ORDER BY all rows tie and
        // nothing moves.
        std::stable_sort(picked.begin(), picked.end(), [&](const QVariantList& one, const QVariantList& other) {
            for (const auto& [column, ascending] : order) {
                // As text "10.00" would sort before "9.00", so decimals are compared as numbers.
                const bool decimal = m_columns.at(column).kind == Kind::Decimal;
                const QPartialOrdering compared = decimal ? QVariant::compare(one.at(column).toDouble(), other.at(column).toDouble())
                                                          : QVariant::compare(one.at(column), other.at(column));
                if (compared == QPartialOrdering::Less)
                    return ascending;
                if (compared == QPartialOrdering::Greater)
                    return !ascending;
            }
            return false;
        });
        // The limit is applied after sorting, so TOP 2 with ORDER BY gives the first two in that
        // order. A limit of 0 gives no rows and a negative one is ignored.
        if (reader.rowLimit && *reader.rowLimit >= 0 && picked.size() > *reader.rowLimit)
            picked.resize(*reader.rowLimit);
        // Rows are narrowed to the requested columns last, because WHERE and ORDER BY may use
        // columns that are not selected.
        for (const QVariantList& row : picked) {
            QVariantList values;
            for (int column : result.columns)
                values.append(row.at(column));
            result.rows.append(values);
        }
        return result;
    }
    if (reader.take("UPDATE")) {
        reader.skipTop();
        if (reader.name().value_or(QString()).compare(m_name, Qt::CaseInsensitive) != 0 || !reader.take("SET"))
            return std::nullopt;
        QList<std::pair<int, QVariant>> sets;
        do {
            const std::optional<QString> name = reader.name();
            const int column = name ? columnNamed(*name) : -1;
            std::optional<QString> text;
            if (column < 0 || !reader.take("=") || !reader.literal(&text))
                return std::nullopt;
            QVariant value;
            // Values are converted before any row is touched, so one bad value returns the error
            // with nothing changed.
            if (!convert(column, text, &value)) {
                result.error = QStringLiteral("Conversion failed for column %1.").arg(m_columns.at(column).name);
                return result;
            }
            sets.append({column, value});
        } while (reader.take(","));
        if (!conditions(reader, &terms) || !reader.atEnd())
            return std::nullopt;
        for (QVariantList& row : m_rows) {
            if (!matches(row, terms))
                continue;
            for (const auto& [column, value] : sets)
                row[column] = value;
            // Runs after the assignments, so each matched row moves up by one, say from 3 to 4,
            // even when its values stay the same.
            if (m_revision >= 0)
                row[m_revision] = row.at(m_revision).toLongLong() + 1;
            ++result.affected;
        }
        return result;
    }
    if (reader.take("DELETE")) {
        reader.skipTop();
        reader.take("FROM");
        if (reader.name().value_or(QString()).compare(m_name, Qt::CaseInsensitive) != 0 || !conditions(reader, &terms)
            || !reader.atEnd())
            return std::nullopt;
        // removeIf returns how many rows went. m_nextKey stays, so deleting the newest row does
        // not hand its key out again.
        result.affected = m_rows.removeIf([&](const QVariantList& row) { return matches(row, terms); });
        return result;
    }
    if (reader.take("INSERT")) {
        // Oracle's INSERT ALL INTO t (…) VALUES (…) … SELECT … FROM dual: each INTO in turn.
        if (reader.take("ALL")) {
            while (reader.isWord("INTO")) {
                // Starts one past the current INTO, which would otherwise end the search at once.
                qsizetype end = reader.at + 1;
                while (end < reader.tokens.size() && !standInIsWord(reader.tokens.at(end), "SELECT")
                       && !standInIsWord(reader.tokens.at(end), "INTO"))
                    ++end;
                // Each INTO part is run as an INSERT of its own: INSERT ALL INTO t (a) VALUES (1)
                // INTO t (a) VALUES (2) SELECT … makes two, and affected adds up to 2. m_lastKey
                // is read anew for each.
                Reader one{QList<StandInToken>{{StandInToken::Word, QStringLiteral("INSERT")}} + reader.tokens.mid(reader.at, end - reader.at),
                           m_lastKey};
                const std::optional<Result> inserted = runOne(one);
                if (!inserted)
                    return std::nullopt;
                result.affected += inserted->affected;
                if (!inserted->error.isEmpty()) {
                    result.error = inserted->error;
                    return result;
                }
                reader.at = end;
            }
            return result;
        }
        reader.take("INTO");
        if (reader.name().value_or(QString()).compare(m_name, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        QList<int> named;
        // Without a column list named stays empty, and then DEFAULT VALUES and VALUES () are the
        // forms understood.
        if (reader.take("(") && (!columnList(&named) || !reader.take(")")))
            return std::nullopt;
        QList<QVariantList> added;
        // Each row of a multi-row INSERT takes the next key of its own.
        const auto fresh = [&] {
            // m_nextKey does not move until the rows are stored, so the rows already added are
            // counted in: with next key 5, three rows get 5, 6 and 7.
            QVariantList row{m_nextKey + qint64(added.size())};
            for (int column = 1; column < m_columns.size(); ++column)
                row.append(m_columns.at(column).defaultValue);
            return row;
        };
        if (reader.take("DEFAULT")) {
            added.append(fresh());
        } else {
            if (!reader.take("VALUES"))
                return std::nullopt;
            do {
                if (!reader.take("("))
                    return std::nullopt;
                QVariantList row = fresh();
                for (qsizetype position = 0; position < named.size(); ++position) {
                    if (position > 0 && !reader.take(","))
                        return std::nullopt;
                    // The row already holds its defaults and its key, so DEFAULT just leaves the
                    // value in place.
                    if (reader.take("DEFAULT"))
                        continue;
                    std::optional<QString> text;
                    if (!reader.literal(&text))
                        return std::nullopt;
                    // Writes straight into the new row, so naming column 0 replaces the generated
                    // key. The row is still local, and a failure here stores nothing.
                    if (!convert(named.at(position), text, &row[named.at(position)])) {
                        result.error = QStringLiteral("Conversion failed for column %1.").arg(m_columns.at(named.at(position)).name);
                        return result;
                    }
                }
                if (!reader.take(")"))
                    return std::nullopt;
                added.append(row);
            } while (reader.take(","));
        }
        for (QVariantList& row : added) {
            if (m_revision >= 0)
                row[m_revision] = qint64(1);
            const qint64 key = row.at(0).toLongLong();
            // Checked as each row is stored, so two equal keys within one INSERT are caught too.
            // Rows stored before the duplicate remain and are counted in affected.
            if (std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const QVariantList& other) { return other.at(0).toLongLong() == key; })) {
                result.error = QStringLiteral("Duplicate key %1.").arg(key);
                return result;
            }
            // A key given in the statement pushes the counter on: 20, with 5 next, makes the next
            // key 21.
            m_nextKey = std::max(m_nextKey, key) + 1;
            m_lastKey = key;
            m_rows.append(row);
            ++result.affected;
        }
        return result;
    }
    return std::nullopt;
}

std::optional<QList<MorrowStandInTable::Result>> MorrowStandInTable::run(const QString& batch)
{
    std::lock_guard guard(m_mutex);
    QList<Result> results;
    for (const QList<StandInToken>& statement : standInStatements(standInTokens(batch, m_backslashEscapes))) {
        // Transactions and session settings change nothing here.
        static const char* const ignored[] = {"BEGIN", "END", "SET", "COMMIT", "ROLLBACK", "USE"};
        if (std::any_of(std::begin(ignored), std::end(ignored), [&](const char* word) { return standInIsWord(statement.first(), word); }))
            continue;
        // A new Reader takes the current m_lastKey, so in one batch a SELECT with WHERE id =
        // SCOPE_IDENTITY() finds the row that the INSERT before it added.
        Reader reader{statement, m_lastKey};
        std::optional<Result> one = runOne(reader);
        if (!one)
            return std::nullopt;
        results.append(*one);
        // The failed result is the last in the list and later statements do not run; what earlier
        // ones changed stays.
        if (!one->error.isEmpty())
            break;
    }
    // A batch with nothing but ignored statements, such as a lone COMMIT, also gives nullopt, as
    // does an empty one.
    if (results.isEmpty())
        return std::nullopt;
    return results;
}
