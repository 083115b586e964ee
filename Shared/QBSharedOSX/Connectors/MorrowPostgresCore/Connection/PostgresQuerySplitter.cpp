#include "Connection/PostgresQuerySplitter.h"

#include <QRegularExpression>

namespace {

bool postgresSplitIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The position of the line feed ending the line at `from`, or the text's size.
qsizetype postgresSplitLineEnd(QStringView text, qsizetype from)
{
    const qsizetype end = text.indexOf(u'\n', from);
    return end < 0 ? text.size() : end;
}

bool postgresSplitIsCopyEnd(QStringView line)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line == u"\\.";
}

// A COPY's words outside strings, quoted names and comments name its source.
bool postgresSplitReadsStdin(const QString& words)
{
    static const QRegularExpression fromStdin(QStringLiteral("\\bFROM\\s+STDIN\\b"), QRegularExpression::CaseInsensitiveOption);
    return fromStdin.match(words).hasMatch();
}

// A COPY data part as clientParts finds it, with the length of its "\." line.
struct PostgresCopyPart {
    PostgresQuerySplitter::ClientPart part;
    qsizetype terminatorLength = 0;
    // Where its COPY statement's first word stands.
    qsizetype statementStart = 0;
};

// A COPY … FROM stdin with no "\." line after it has data only where the
// text may go on (a piece of a file): a script this program writes names
// stdin for a copy it runs itself, with statements, not data, after it.
QList<PostgresCopyPart> postgresSplitParts(QStringView text, bool unendedBlockIsData)
{
    using Kind = PostgresQuerySplitter::ClientPart::Kind;
    QList<PostgresCopyPart> parts;
    const qsizetype size = text.size();
    qsizetype segmentStart = 0;
    qsizetype position = 0;
    qsizetype statementStart = -1;
    bool inCopy = false;
    QString copyWords;
    const auto flushSql = [&](qsizetype end) {
        if (end > segmentStart)
            parts.append({{Kind::Sql, QBMakeRange(segmentStart, end - segmentStart)}, 0, 0});
    };
    // Strings, names and comments stand as one blank among a COPY's words.
    const auto skipped = [&] {
        if (inCopy)
            copyWords += u' ';
    };
    while (position < size) {
        const QChar c = text[position];
        const QChar next = position + 1 < size ? text[position + 1] : QChar();
        if (c == u'-' && next == u'-') {
            position = postgresSplitLineEnd(text, position);
            skipped();
            continue;
        }
        if (c == u'/' && next == u'*') {
            qsizetype depth = 1;
            position += 2;
            while (position < size && depth > 0) {
                if (text[position] == u'/' && position + 1 < size && text[position + 1] == u'*') {
                    ++depth;
                    position += 2;
                } else if (text[position] == u'*' && position + 1 < size && text[position + 1] == u'/') {
                    --depth;
                    position += 2;
                } else {
                    ++position;
                }
            }
            skipped();
            continue;
        }
        if (c.isSpace()) {
            skipped();
            ++position;
            continue;
        }
        if (statementStart < 0) {
            // Where a statement would start, a backslash is psql's: the
            // meta-command takes the rest of its line.
            if (c == u'\\') {
                flushSql(position);
                const qsizetype end = postgresSplitLineEnd(text, position);
                parts.append({{Kind::MetaCommand, QBMakeRange(position, end - position)}, 0, 0});
                position = segmentStart = end;
                continue;
            }
            statementStart = position;
            inCopy = text.mid(position, 4).compare(u"copy", Qt::CaseInsensitive) == 0
                && (position + 4 >= size || !postgresSplitIdentifierCharacter(text[position + 4]));
            copyWords.clear();
        }
        if (c == u'\'') {
            // E'…' reads backslash escapes; a plain string does not (the
            // server's standard_conforming_strings).
            const bool escapes = position > 0 && (text[position - 1] == u'E' || text[position - 1] == u'e')
                && (position < 2 || !postgresSplitIdentifierCharacter(text[position - 2]));
            ++position;
            while (position < size) {
                const QChar inside = text[position];
                if (escapes && inside == u'\\') {
                    position += 2;
                } else if (inside == u'\'') {
                    ++position;
                    if (position < size && text[position] == u'\'') {
                        ++position;
                        continue;
                    }
                    break;
                } else {
                    ++position;
                }
            }
            skipped();
            continue;
        }
        if (c == u'"') {
            ++position;
            while (position < size) {
                if (text[position] == u'"') {
                    ++position;
                    if (position < size && text[position] == u'"') {
                        ++position;
                        continue;
                    }
                    break;
                }
                ++position;
            }
            skipped();
            continue;
        }
        if (c == u'$' && (position == 0 || !postgresSplitIdentifierCharacter(text[position - 1]))) {
            qsizetype tagEnd = position + 1;
            while (tagEnd < size
                   && (text[tagEnd].isLetter() || text[tagEnd] == u'_' || (text[tagEnd].isDigit() && tagEnd > position + 1)))
                ++tagEnd;
            if (tagEnd < size && text[tagEnd] == u'$') {
                const QStringView tag = text.mid(position, tagEnd - position + 1);
                const qsizetype close = text.indexOf(tag, tagEnd + 1);
                position = close < 0 ? size : close + tag.size();
                skipped();
                continue;
            }
        }
        if (c == u';') {
            ++position;
            if (inCopy && postgresSplitReadsStdin(copyWords)) {
                // psql reads the data from the line after the statement's.
                const qsizetype dataStart = std::min(postgresSplitLineEnd(text, position - 1) + 1, size);
                qsizetype dataEnd = -1;
                qsizetype terminator = 0;
                for (qsizetype line = dataStart; line < size;) {
                    const qsizetype end = postgresSplitLineEnd(text, line);
                    if (postgresSplitIsCopyEnd(text.mid(line, end - line))) {
                        dataEnd = std::min(end + 1, size);
                        terminator = dataEnd - line;
                        break;
                    }
                    line = end + 1;
                }
                if (dataEnd < 0 && unendedBlockIsData)
                    dataEnd = size;
                if (dataEnd >= 0) {
                    flushSql(dataStart);
                    parts.append({{Kind::CopyData, QBMakeRange(dataStart, dataEnd - dataStart)}, terminator, statementStart});
                    position = segmentStart = dataEnd;
                }
            }
            statementStart = -1;
            inCopy = false;
            continue;
        }
        if (inCopy)
            copyWords += c;
        ++position;
    }
    flushSql(size);
    return parts;
}

} // namespace

QList<PostgresQuerySplitter::ClientPart> PostgresQuerySplitter::clientParts(QStringView text)
{
    QList<ClientPart> parts;
    for (const PostgresCopyPart& part : postgresSplitParts(text, false))
        parts.append(part.part);
    return parts;
}

QList<QBQueryDetailsPointer> PostgresQuerySplitter::doSplitQuery(const QString& fullText)
{
    const QString text =
        !requiresFullSplit() && fullText.size() > PartialSplitLength ? fullText.left(PartialSplitLength) : fullText;
    // Every data block ends with "\." and every meta-command starts with a
    // backslash; a block cut short (a piece of a file) still names stdin.
    if (!text.contains(u'\\') && !text.contains(QLatin1String("stdin"), Qt::CaseInsensitive))
        return QBQuerySplitter::doSplitQuery(text);
    const QList<PostgresCopyPart> parts = postgresSplitParts(text, textMayGoOn());
    if (parts.size() == 1 && parts.first().part.kind == ClientPart::Kind::Sql)
        return QBQuerySplitter::doSplitQuery(text);
    QList<QBQueryDetailsPointer> details;
    for (const PostgresCopyPart& found : parts) {
        if (cancelled())
            break;
        const QBRange range = found.part.range;
        switch (found.part.kind) {
        case ClientPart::Kind::Sql:
            for (const QBQueryDetailsPointer& statement : QBQuerySplitter::doSplitQuery(text.mid(range.location, range.length))) {
                const QBRange at = statement->queryRange();
                statement->setQueryRange(QBMakeRange(at.location + range.location, at.length));
                details.append(statement);
            }
            break;
        case ClientPart::Kind::MetaCommand:
            details.append(QBQueryDetails::detailsWithQuery(text.mid(range.location, range.length), 0, range));
            break;
        case ClientPart::Kind::CopyData: {
            // The block belongs to its COPY, with whatever stood after the
            // statement on its line.
            qsizetype owner = details.size() - 1;
            while (owner > 0 && details.at(owner)->queryRange().location > found.statementStart)
                --owner;
            if (owner < 0) {
                details.append(QBQueryDetails::detailsWithQuery(text.mid(range.location, range.length), 0, range));
                break;
            }
            const qint64 start = details.at(owner)->queryRange().location;
            details.at(owner)->setQueryRange(QBMakeRange(start, range.end() - start));
            details.at(owner)->setTargetQuery(text.mid(start, range.end() - start));
            details.resize(owner + 1);
            break;
        }
        }
    }
    return details;
}

std::optional<PostgresQuerySplitter::CopyBlock> PostgresQuerySplitter::copyBlock(QStringView statement)
{
    if (!statement.contains(QLatin1String("stdin"), Qt::CaseInsensitive))
        return std::nullopt;
    for (const PostgresCopyPart& found : postgresSplitParts(statement, false)) {
        if (found.part.kind != ClientPart::Kind::CopyData)
            continue;
        const QBRange range = found.part.range;
        CopyBlock block;
        block.command = statement.left(range.location);
        block.data = statement.mid(range.location, range.length - found.terminatorLength);
        block.dataLine = block.command.count(u'\n');
        return block;
    }
    return std::nullopt;
}

QString PostgresQuerySplitter::metaCommand(QStringView statement, QString* arguments)
{
    const QStringView line = statement.trimmed();
    if (!line.startsWith(u'\\'))
        return QString();
    qsizetype end = 1;
    while (end < line.size() && !line[end].isSpace())
        ++end;
    if (arguments)
        *arguments = line.mid(end).trimmed().toString();
    return line.left(end).toString();
}

bool PostgresQuerySplitter::isPassedOver(const QString& metaCommand)
{
    return metaCommand == QLatin1String("\\restrict") || metaCommand == QLatin1String("\\unrestrict");
}
