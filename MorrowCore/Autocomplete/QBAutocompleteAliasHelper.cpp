#include "QBAutocompleteAliasHelper.h"

#include "Autocomplete/QBAutocompleteEntry.h"
#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBTTAutocompleteHelper.h"
#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include <QBCore/Logging/QBLogHelper.h>
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"
#include <QBCore/Timing/MachTimer.h>
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

namespace {

bool isColumnTrimCharacter(char16_t c)
{
    static const QString symbols = QStringLiteral("*/-+(),.:");
    return QChar(c).isSpace() || symbols.contains(QChar(c));
}

bool isDecimalDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

QString rangeText(QBRange range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

bool QBValidRangeForString(QBRange range, const QString& string)
{
    if (string.isNull() || range.location == QBNotFound || range.location < 0 || range.length < 0)
        return false;
    return range.location <= string.size() && range.length <= string.size() - range.location;
}

QBAutocompleteAliasHelper::QBAutocompleteAliasHelper()
    : m_autocompleteTableLookup(std::make_shared<const QHash<QString, QBDatabaseAutocompleteEntryPtr>>())
{
}
QBAutocompleteAliasHelper::~QBAutocompleteAliasHelper() = default;

QString QBAutocompleteAliasHelper::trimColumnNameIfNeeded(const QString& name)
{
    static const QString trimmed = QStringLiteral("\"'[]");
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && trimmed.contains(name.at(start)))
        ++start;
    while (end > start && trimmed.contains(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

QList<QBAutocompleteAliasColumnPtr> QBAutocompleteAliasHelper::columnFromAutocompleteEntry(
    const QBDatabaseAutocompleteEntryPtr& entry)
{
    QList<QBAutocompleteAliasColumnPtr> columns;
    if (!entry || !entry->entryChildren())
        return columns;
    for (const auto& child : *entry->entryChildren()) {
        if (!child || child->entryCompletionType() != QBCompletionTypeColumns)
            continue;
        auto column = std::make_shared<QBAutocompleteAliasColumn>();
        column->columnName = child->entryName();
        column->dataTypeDisplay = child->entryDetails();
        columns.append(column);
    }
    return columns;
}

QList<QBAutocompleteAliasColumnPtr> QBAutocompleteAliasHelper::columnEntriesFromStringArray(const QStringList& names)
{
    QList<QBAutocompleteAliasColumnPtr> columns;
    for (const QString& name : names) {
        auto column = std::make_shared<QBAutocompleteAliasColumn>();
        column->columnName = name;
        column->dataTypeDisplay = QLatin1String("");
        columns.append(column);
    }
    return columns;
}

void QBAutocompleteAliasHelper::reset()
{
    m_dbc.reset();
    m_escaper.reset();
    m_autocompleteTableLookup = std::make_shared<const QHash<QString, QBDatabaseAutocompleteEntryPtr>>();
    m_tableAliases.clear();
    m_allowDirectAlias = true;
    m_currentCursorPosition = 0;
    m_functionsAndKeywords.clear();
    forgetPossibleTable();
    m_cteState = 0;
    m_wasLastStatementCTE = false;
    m_cteEntry.reset();
    m_cteColumns.clear();
    m_cteSelectBracketCounter = 0;
    m_cteColumnNameHasMath = false;
    m_cteColumnNameHasAs = false;
    m_cteColumnFunction.clear();
    m_lastWord.clear();
}

std::optional<QBDatabaseAutocompleteAliasEntryList>
QBAutocompleteAliasHelper::getTableAliasesFromString(const QString& string, QBRange range, qint64 currentCursorPosition,
                                                     const std::shared_ptr<MorrowDBC>& dbc, bool allowDirectAlias)
{
    QBRange searchRange = range;
    if (!string.isNull() && searchRange.location != QBNotFound && searchRange.location >= 0
        && searchRange.location <= string.size() && searchRange.length > string.size() - searchRange.location)
        searchRange.length = string.size() - searchRange.location;
    if (!QBValidRangeForString(searchRange, string))
        return std::nullopt;

    reset();
    m_dbc = dbc;
    m_currentCursorPosition = currentCursorPosition;
    m_allowDirectAlias = allowDirectAlias;
    if (dbc) {
        m_escaper = dbc->escaper();
        for (const QString& word : dbc->functionsAndKeywords())
            m_functionsAndKeywords.insert(word.toCaseFolded());
    }
    const MachTimer timer = MachTimer::startTimer();

    createSortedLookupPaths();

    qint64 tokenCount = 0;
    if (dbc && (!m_functionsAndKeywords.isEmpty() || !m_autocompleteTableLookup->isEmpty())) {
        SQLMetadataTokenizer tokenizer(string, dbc->createPreParserOptions());
        tokenizer.enumerateTokensWithBlock(
            [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
                if (m_cancelled.load()) {
                    stop = true;
                    return;
                }
                const QBRange tokenRange = token->range();
                switch (token->type()) {
                case SQLParsingStateSingleLineCommentDashDash:
                case SQLParsingStateSingleLineCommentSlashSlash:
                case SQLParsingStateMultiLineComment:
                    return;
                case SQLParsingStateSingleQuoteString:
                case SQLParsingStateDoubleQuoteString:
                case SQLParsingStateBacktickQuoted:
                case SQLParsingStateSquareBracketQuoted:
                    processWord(string.mid(tokenRange.location, tokenRange.length), tokenRange);
                    return;
                default:
                    break;
                }
                if (!QBValidRangeForString(tokenRange, string))
                    return;
                const QString text = string.mid(tokenRange.location, tokenRange.length);
                QBWhitespaceTokenizer pieces(text, QStringLiteral("(),"), true);
                pieces.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& piece, quint64, bool& stopPieces) {
                    if (m_cancelled.load()) {
                        stopPieces = true;
                        stop = true;
                        return;
                    }
                    const QBRange pieceRange = piece->range();
                    ++tokenCount;
                    processWord(text.mid(pieceRange.location, pieceRange.length),
                                QBRange{tokenRange.location + pieceRange.location, pieceRange.length});
                });
            },
            searchRange);
    }

    const double seconds = timer.elapsedSeconds();
    if (seconds > 1.0)
        QBLog(
            QString::asprintf("Took %0.5f seconds to search for aliases (%ld found). (search range: %s, %ld tokens).",
                              seconds, long(m_tableAliases.size()), qPrintable(rangeText(searchRange)),
                              long(tokenCount)));

    for (const auto& entry : m_tableAliases)
        entry->setQueryRange(searchRange);
    return QBDatabaseAutocompleteAliasEntryList(m_tableAliases);
}

void QBAutocompleteAliasHelper::createSortedLookupPaths()
{
    if (!m_dbc)
        return;
    if (const auto helper = m_dbc->sharedAutocompleteHelper())
        m_autocompleteTableLookup = helper->tableLookupForDBC(m_dbc);
}

void QBAutocompleteAliasHelper::forgetPossibleTable()
{
    m_currentPossibleTable.clear();
    m_currentPossibleTableRange = QBRange{QBNotFound, QBNotFound};
}

bool QBAutocompleteAliasHelper::isKeyword(const QString& word) const
{
    return m_functionsAndKeywords.contains(word.toCaseFolded());
}

void QBAutocompleteAliasHelper::processWord(const QString& word, QBRange offsetRange)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty()) {
        forgetPossibleTable();
        return;
    }
    // Whatever the step decides, the word is the previous one for the next.
    struct RememberWord {
        QString& lastWord;
        const QString& word;
        ~RememberWord() { lastWord = word; }
    } remember{m_lastWord, trimmed};

    if (!processCTE(trimmed, m_tableAliases))
        return;
    // "orders AS o" reads as "orders o".
    if (trimmed.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
        return;
    if (isKeyword(trimmed)) {
        forgetPossibleTable();
        return;
    }
    if (m_currentPossibleTable.isEmpty()) {
        m_currentPossibleTable = trimmed;
        m_currentPossibleTableRange = offsetRange;
        return;
    }
    // A schema and a period followed at once by a quoted name.
    if (m_currentPossibleTable.endsWith(u'.') && offsetRange.location == m_currentPossibleTableRange.end()) {
        m_currentPossibleTable += trimmed;
        m_currentPossibleTableRange.length += offsetRange.length;
        return;
    }
    // The word being typed is not an alias yet.
    if (!m_allowDirectAlias && offsetRange.end() == m_currentCursorPosition) {
        forgetPossibleTable();
        return;
    }
    if (trimmed.size() == 1 && !trimmed.at(0).isLetterOrNumber()) {
        forgetPossibleTable();
        return;
    }
    resolveAlias(trimmed);
    forgetPossibleTable();
}

void QBAutocompleteAliasHelper::resolveAlias(const QString& word)
{
    const QString tableName = m_escaper ? m_escaper->unescapeObject(m_currentPossibleTable) : m_currentPossibleTable;
    QString alias = word;
    if (alias.endsWith(u';'))
        alias.chop(1);

    if (const auto table = m_autocompleteTableLookup->value(tableName.toLower())) {
        auto entry = std::make_shared<QBDatabaseAutocompleteAliasEntry>(table->objectPath().join(u'.'), alias);
        entry->setAutocompleteType(QBAutocompleteType::alias);
        entry->setColumns(columnFromAutocompleteEntry(table));
        m_tableAliases.append(entry);
        return;
    }

    QBDatabaseAutocompleteAliasEntryList found;
    for (const auto& known : m_tableAliases) {
        if (known->aliasTableName() != tableName)
            continue;
        auto entry = std::make_shared<QBDatabaseAutocompleteAliasEntry>(tableName, alias);
        entry->setAutocompleteType(QBAutocompleteType::alias);
        entry->setColumns(QList<QBAutocompleteAliasColumnPtr>(known->columns()));
        found.append(entry);
    }
    if (const auto temporaryTables = QBTTAutocompleteHelper::sharedInstance().entriesForDBC(m_dbc)) {
        for (const auto& temporary : *temporaryTables) {
            if (!temporary || temporary->entryName().compare(tableName, Qt::CaseInsensitive) != 0)
                continue;
            auto entry = std::make_shared<QBDatabaseAutocompleteAliasEntry>(tableName, alias);
            entry->setAutocompleteType(QBAutocompleteType::alias);
            QList<QBAutocompleteAliasColumnPtr> columns;
            for (const auto& child : temporary->entryChildren().value_or(QBDatabaseAutocompleteEntryList())) {
                auto column = std::make_shared<QBAutocompleteAliasColumn>();
                column->columnName = child->entryName();
                column->dataTypeDisplay = child->entryDetails();
                columns.append(column);
            }
            entry->setColumns(columns);
            found.append(entry);
        }
    }
    m_tableAliases.append(found);
}

void QBAutocompleteAliasHelper::startCTE()
{
    m_cteEntry = std::make_shared<QBDatabaseAutocompleteAliasEntry>();
    m_cteEntry->setAutocompleteType(QBAutocompleteType::cte);
    m_cteColumns.clear();
    m_cteColumnNameHasMath = false;
    m_cteColumnNameHasAs = false;
    m_cteColumnFunction.clear();
    m_cteState = 1;
    m_wasLastStatementCTE = true;
}

void QBAutocompleteAliasHelper::completeCTE(QBDatabaseAutocompleteAliasEntryList& tableAliases)
{
    if (!m_cteEntry)
        return;
    m_cteEntry->setColumns(columnEntriesFromStringArray(m_cteColumns));
    tableAliases.append(m_cteEntry);
}

void QBAutocompleteAliasHelper::addCTEColumn(QString word)
{
    if (m_cancelled.load())
        return;
    const QString placeholder = QStringLiteral("unaliased column %1").arg(m_cteColumns.size() + 1);
    if (!m_cteColumnNameHasMath || m_cteColumnNameHasAs) {
        // count(*) gives count; sum(x)::int gives sum.
        if (!m_cteColumnFunction.isEmpty() && !m_cteColumnNameHasAs
            && (QBString::stringByTrimmingCharactersInSet(word, isColumnTrimCharacter).isEmpty() || word.startsWith(u':')))
            word = m_cteColumnFunction;
    }
    if (m_cteColumnNameHasMath && !m_cteColumnNameHasAs && QBString::stringByTrimmingCharactersInSet(word, isColumnTrimCharacter).isEmpty())
        word = placeholder;
    if (isDecimalDigits(QBString::stringByTrimmingCharactersInSet(word, isColumnTrimCharacter)))
        word = placeholder;
    const qsizetype period = word.lastIndexOf(u'.');
    const QString name = trimColumnNameIfNeeded(period >= 0 ? word.mid(period + 1) : word);
    if (!name.isEmpty())
        m_cteColumns.append(name);
    m_cteColumnNameHasMath = false;
    m_cteColumnNameHasAs = false;
    m_cteColumnFunction.clear();
}

bool QBAutocompleteAliasHelper::processCTE(const QString& word, QBDatabaseAutocompleteAliasEntryList& tableAliases)
{
    const QString lower = word.toLower();
    const bool single = lower.size() == 1;
    const QChar c = single ? lower.at(0) : QChar();

    switch (m_cteState) {
    case 0:
        if (lower == QLatin1String("with") || (m_wasLastStatementCTE && single && c == u',')) {
            startCTE();
            return false;
        }
        m_wasLastStatementCTE = false;
        return true;
    case 1:
        if (single && c == u'(')
            m_cteState = 2;
        else if (lower != QLatin1String("recursive") && lower != QLatin1String("as") && m_cteEntry) {
            m_cteEntry->setParentTableName(word);
            m_cteEntry->setAliasTableName(word);
        }
        return false;
    case 2:
        if (single && c == u',')
            return false;
        if (single && c == u')') {
            completeCTE(tableAliases);
            m_cteSelectBracketCounter = 0;
            m_cteState = 3;
        } else if (lower == QLatin1String("select") && m_cteColumns.isEmpty()) {
            m_cteState = 4;
            m_cteSelectBracketCounter = 0;
        } else {
            addCTEColumn(word);
        }
        return false;
    case 3:
        if (single && c == u'(') {
            ++m_cteSelectBracketCounter;
        } else if (single && c == u')') {
            if (m_cteSelectBracketCounter == 0) {
                m_cteState = 0;
            } else if (--m_cteSelectBracketCounter == 0) {
                m_cteState = 0;
            }
        }
        return false;
    case 4:
        if (lower == QLatin1String("as")) {
            m_cteColumnNameHasAs = true;
            return false;
        }
        if (single) {
            if (c == u':')
                return false;
            if (m_cteSelectBracketCounter == 0) {
                if (c == u',') {
                    addCTEColumn(m_lastWord);
                } else if (c == u'*' || c == u'+' || c == u'-' || c == u'/') {
                    m_cteColumnNameHasMath = true;
                } else if (c == u'(') {
                    m_cteColumnFunction = m_lastWord;
                    m_cteSelectBracketCounter = 1;
                } else if (c == u')') {
                    addCTEColumn(m_lastWord);
                    completeCTE(tableAliases);
                    m_cteState = 0;
                }
            } else if (c == u'(') {
                ++m_cteSelectBracketCounter;
            } else if (c == u')') {
                --m_cteSelectBracketCounter;
            }
            return false;
        }
        if (m_cteSelectBracketCounter == 0
            && (lower == QLatin1String("from") || lower == QLatin1String("union") || lower == QLatin1String("group")
                || lower == QLatin1String("where"))) {
            addCTEColumn(m_lastWord);
            completeCTE(tableAliases);
            m_cteState = 5;
        }
        return false;
    case 5:
        if (single && c == u'(') {
            ++m_cteSelectBracketCounter;
        } else if (single && c == u')') {
            if (m_cteSelectBracketCounter == 0)
                m_cteState = 0;
            else
                --m_cteSelectBracketCounter;
        }
        return false;
    default:
        m_cteState = 0;
        return true;
    }
}
