#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteAliasHelper.h"
#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Autocomplete/QBCompletionTableScope.h"
#include "Autocomplete/QBTTAutocompleteHelper.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelper.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Logging/QBLogHelper.h>
#include "SQL/MorrowQueryRangeHelper.h"
#include <QBCore/Timing/MachTimer.h>

#include <mutex>

std::atomic<quint32> QBTextViewCompletionDelegateHelperLogic::totalHelperCounter{0};

namespace {

bool equalsIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Letters and decimal digits of the C library's (ASCII) classes.
bool isWordCharacter(QChar character)
{
    const char16_t code = character.unicode();
    return code < 128 && ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9'));
}

QString rangeDescription(QBRange range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

void appendOnce(QStringList& set, const QString& value)
{
    if (!set.contains(value))
        set.append(value);
}

// Whether the word before the caret closes a condition ("1", "'x'", "name",
// "null", ")"), rather than leaving it open for an operand ("=", "and", "not").
bool completionEndsCondition(const QString& previousWord)
{
    if (previousWord.isEmpty())
        return false;
    static const QStringList opening{
        QStringLiteral("where"), QStringLiteral("on"),      QStringLiteral("and"),    QStringLiteral("or"),
        QStringLiteral("not"),   QStringLiteral("like"),    QStringLiteral("ilike"),  QStringLiteral("in"),
        QStringLiteral("is"),    QStringLiteral("between"), QStringLiteral("exists"), QStringLiteral("any"),
        QStringLiteral("all"),   QStringLiteral("some"),    QStringLiteral("case"),   QStringLiteral("when"),
        QStringLiteral("then"),  QStringLiteral("else"),    QStringLiteral("escape"), QStringLiteral("similar"),
        QStringLiteral("to"),    QStringLiteral("regexp"),  QStringLiteral("rlike"),  QStringLiteral("glob"),
        QStringLiteral("match"), QStringLiteral("distinct"), QStringLiteral("from")};
    for (const QString& word : opening) {
        if (equalsIgnoringCase(previousWord, word))
            return false;
    }
    static const QString operators = QStringLiteral("=<>!+-*/%(,|&~^:");
    return !operators.contains(previousWord.back());
}

} // namespace

QBTextViewCompletionDelegateHelperLogic::QBTextViewCompletionDelegateHelperLogic(std::shared_ptr<MorrowDBC> dbc,
                                                                                 bool enableJoins)
    : m_dbc(std::move(dbc))
    , m_enableJoins(enableJoins)
    , m_helperCounter(totalHelperCounter.fetch_add(1))
{
    QBLog(QStringLiteral("Helper %1 created.").arg(m_helperCounter));
}

QBTextViewCompletionDelegateHelperLogic::~QBTextViewCompletionDelegateHelperLogic() = default;

bool QBTextViewCompletionDelegateHelperLogic::autoCompleteSeperatorCharacterSet(char16_t character)
{
    switch (character) {
    case u'[':
    case u']':
    case u'(':
    case u')':
    case u',':
    case u';':
        return true;
    default:
        return QChar(character).isSpace();
    }
}

void QBTextViewCompletionDelegateHelperLogic::cancel()
{
    std::unique_lock lock(m_cancelledReadWriteLock);
    m_cancelled.store(true, std::memory_order_release);
    QBLog(QStringLiteral("Helper %1 cancelled.").arg(m_helperCounter));
}

bool QBTextViewCompletionDelegateHelperLogic::isCancelled() const
{
    return m_cancelled.load(std::memory_order_acquire);
}

const std::optional<QBDatabaseAutocompleteAliasEntryList>& QBTextViewCompletionDelegateHelperLogic::lazyLoadedTableAlias()
{
    if (!m_lazyLoadedTableAlias) {
        const MachTimer timer = MachTimer::startTimer();
        QBAutocompleteAliasHelper aliasHelper;
        m_lazyLoadedTableAlias = aliasHelper.getTableAliasesFromString(m_targetString, m_currentQueryRange,
                                                                       m_selectionRange.location, m_dbc, false);
        QBLog(QString::asprintf("Autocomplete - lazyLoadedTableAlias took %0.2f seconds (found %ld).",
                                timer.elapsedSeconds(),
                                long(m_lazyLoadedTableAlias ? m_lazyLoadedTableAlias->size() : 0)));
    }
    return m_lazyLoadedTableAlias;
}

const std::optional<QBDatabaseAutocompleteEntryList>& QBTextViewCompletionDelegateHelperLogic::lazyTempTableEntries()
{
    if (!m_lazyTempTableEntries)
        m_lazyTempTableEntries = QBTTAutocompleteHelper::sharedInstance().entriesForDBC(m_dbc);
    return m_lazyTempTableEntries;
}

QStringList QBTextViewCompletionDelegateHelperLogic::keywords() const
{
    return m_dbc ? m_dbc->sqlKeywords() : QStringList();
}

QStringList QBTextViewCompletionDelegateHelperLogic::functions() const
{
    return m_dbc ? m_dbc->sqlFunctions() : QStringList();
}

bool QBTextViewCompletionDelegateHelperLogic::isInClauseWhereWeShouldExcludeFavorites(
    const std::optional<QString>& keyword)
{
    if (!keyword)
        return false;
    const QString lower = keyword->toLower();
    return lower.contains(QLatin1String("where")) || lower.contains(QLatin1String("set")) ||
           lower.contains(QLatin1String("group by")) || lower.contains(QLatin1String("order by"));
}

QString QBTextViewCompletionDelegateHelperLogic::previousWordInString(const QString& string, QBRange partialWordRange)
{
    const qint64 location = partialWordRange.location;
    if (location < 0 || location > string.size())
        return QString();
    qint64 separator = -1;
    if (!string.isEmpty() && location > 0) {
        // The search covers the first location - 2 characters, so the
        // separator right before the partial word and the character before
        // it are not examined: "ORDER BY a, " gives "a,", not ",".
        for (qint64 index = location - 3; index >= 0; --index) {
            if (autoCompleteSeperatorCharacterSet(string.at(index).unicode())) {
                separator = index;
                break;
            }
        }
    }
    const QString candidate = separator < 0 ? string.left(location) : string.mid(separator, location - separator);
    const QString trimmed = candidate.trimmed();
    return QBString::stringByTrimmingLeadingCharactersInSet(trimmed,
                                                            QBTextViewCompletionDelegateHelper::trimLeadingPartialWordCharacterSet);
}

std::optional<QList<MorrowQueryRangeTableResult>> QBTextViewCompletionDelegateHelperLogic::statementTables()
{
    MorrowQueryRangeHelper rangeHelper(m_dbc);
    return rangeHelper.getTablesFromString(m_targetString, m_currentQueryRange, m_dbc.get());
}

void QBTextViewCompletionDelegateHelperLogic::doGetCompletionsForString(const QString& string, QBRange selectionRange,
                                                                        bool includeContainsMatches,
                                                                        const CompletedBlock& completedBlock)
{
    const MachTimer timer = MachTimer::startTimer();
    QBLog(QStringLiteral("\r\n"));
    QBLog(QString::asprintf("Autocomplete - started searching for suggestions (string length: %ld).",
                            long(string.size())));
    struct FinishLog {
        const QBTextViewCompletionDelegateHelperLogic* logic;
        const MachTimer& timer;
        ~FinishLog()
        {
            QBLog(QString::asprintf("Autocomplete - finished searching for suggestions. Took %0.2f seconds.\r\n\r\n",
                                    timer.elapsedSeconds()));
        }
    } finishLog{this, timer};
    const auto deliver = [&](const std::optional<QBAutocompleteEntryList>& entries, const QString& parentWord,
                             QBRange range) {
        if (completedBlock)
            completedBlock(entries, parentWord, range);
    };

    // A tab without a connection has neither names nor a dialect to offer.
    if (!m_dbc) {
        deliver(std::nullopt, QString(), QBRange{QBNotFound, QBNotFound});
        return;
    }
    // A word character right after the caret: the caret is inside a word.
    const qint64 selectionEnd = selectionRange.location + selectionRange.length;
    if (selectionRange.location >= 0 && selectionEnd >= 0 && selectionEnd < string.size() &&
        isWordCharacter(string.at(selectionEnd))) {
        deliver(std::nullopt, QString(), QBRange{QBNotFound, QBNotFound});
        return;
    }

    const QBRange partialRange = QBTextViewCompletionDelegateHelper::getPartialWordRangeInString(string, selectionRange);
    m_lazyLoadedTableAlias.reset();
    m_lazyTempTableEntries.reset();

    QBLog(QStringLiteral("Autocomplete - going to load additional databases."));
    loadAdditionalDatabases(string);
    QBLog(QStringLiteral("Autocomplete - finished going to load additional databases."));

    m_targetString = string;
    m_selectionRange = selectionRange;
    const qint64 caret = selectionRange.location;

    QBLog(QStringLiteral("Autocomplete - Going to fix partial keywords"));
    m_autocompleteKeywords = fixPartialKeywords(keywords());
    QBLog(QStringLiteral("Autocomplete - Finished fix partial keywords"));

    {
        MorrowQueryRangeHelper rangeHelper(m_dbc);
        m_currentQueryRange = rangeHelper.findCurrentQueryRange(m_targetString, caret);
        QBLog(QStringLiteral("Autocomplete - currentQueryRange is: %1.").arg(rangeDescription(m_currentQueryRange)));
        m_lastKeywordWeCareAbout =
            rangeHelper.getLastKeywordWeCareAboutFromString(m_targetString, m_currentQueryRange, caret, m_dbc.get());
    }

    QString partial;
    if (partialRange.location != QBNotFound && partialRange.location >= 0 && partialRange.length >= 0 &&
        partialRange.end() <= m_targetString.size())
        partial = m_targetString.mid(partialRange.location, partialRange.length).trimmed();
    QBLog(QStringLiteral("completionsForPartialWordRange partial keyword is: [%1]").arg(partial));

    const QString previousWord = previousWordInString(m_targetString, partialRange);
    if (equalsIgnoringCase(previousWord, QStringLiteral("as"))) {
        QBLog(QStringLiteral(
       "Not going to display any autocomplete keywords. Previous word was AS - we cannot suggest an alias name."));
        return;
    }

    const bool lastCharacterWasWhitespace =
        caret > 0 && caret - 1 < m_targetString.size() && m_targetString.at(caret - 1).isSpace();

    QBRange replacementRange = partialRange;
    constexpr qint32 allTypes = QBCompletionTypeDatabase | QBCompletionTypeSchemas | QBCompletionTypeTables |
                                QBCompletionTypeColumns | QBCompletionTypeFavorites | QBCompletionTypeFunctions |
                                QBCompletionTypeKeywords | QBCompletionTypeJoin;
    qint32 baseMask = allTypes;
    const qsizetype periodIndex = partial.lastIndexOf(QLatin1Char('.'));

    if (periodIndex >= 0 && partialRange.location + periodIndex >= caret) {
        // The caret stands before the period: complete the word in front of it.
        replacementRange = QBRange{partialRange.location, periodIndex};
        if (replacementRange.end() <= m_targetString.size())
            partial = m_targetString.mid(replacementRange.location, replacementRange.length);
        baseMask = QBCompletionTypeSchemas | QBCompletionTypeTables;
    } else if (periodIndex >= 0) {
        QStringList parts = partial.split(QLatin1Char('.'));
        if (parts.size() == 3 && parts.at(1).isEmpty()) {
            const QStringList defaultSchemas = m_dbc ? m_dbc->defaultSchemas() : QStringList();
            if (!defaultSchemas.isEmpty() && !defaultSchemas.first().isEmpty())
                parts[1] = defaultSchemas.first();
        }
        if (!(parts.size() > 4 || parts.isEmpty() || parts.first().isEmpty())) {
            QString parentWord;
            QBAutocompleteWindowEntryList candidates =
                completionsForSchemaOrTable(parts, partialRange, QBRange{periodIndex, 1}, replacementRange, parentWord)
                    .value_or(QBAutocompleteWindowEntryList());
            bool shouldSort = false;
            for (const auto& candidate : candidates) {
                const quint64 matchType = candidate->matchType();
                if (candidate->autocompleteEntry()->completionType() != QBCompletionTypeColumns || matchType == 2 ||
                    matchType == 3) {
                    shouldSort = true;
                    break;
                }
            }
            std::optional<QList<MorrowQueryRangeTableResult>> scopedTables;
            static const QStringList scopedKeywords{QStringLiteral("select"), QStringLiteral("where"),
                                                    QStringLiteral("join"),   QStringLiteral("on"),
                                                    QStringLiteral("update"), QStringLiteral("set")};
            if (m_lastKeywordWeCareAbout && scopedKeywords.contains(*m_lastKeywordWeCareAbout, Qt::CaseInsensitive))
                scopedTables = statementTables();
            handleAddJoins(partial, scopedTables, previousWord, lastCharacterWasWhitespace, candidates);
            const auto entries = entriesForWindowEntries(candidates, QStringList(), std::nullopt, shouldSort,
                                                         includeContainsMatches);
            if (!isCancelled())
                deliver(entries, parentWord, replacementRange);
            return;
        }
    }

    // The main path: the context decides the kinds, the allowed keywords and the tables in scope.
    qint32 mask = baseMask;
    QStringList allowedKeywords;
    std::optional<QList<MorrowQueryRangeTableResult>> scopedTables;
    bool reorder = false;
    const QString lastKeyword = m_lastKeywordWeCareAbout.value_or(QString()).toLower();

    if (partialRange.location != 0) {
        qint32 m = mask;
        if (partialRange.location > 0 && partialRange.location - 1 < m_targetString.size() &&
            m_targetString.at(partialRange.location - 1) == QLatin1Char('('))
            m = mask & (QBCompletionTypeSchemas | QBCompletionTypeTables | QBCompletionTypeColumns);
        if (lastKeyword.isEmpty()) {
            mask = m;
        } else {
            if (equalsIgnoringCase(previousWord, QStringLiteral("over("))) {
                m = QBCompletionTypeKeywords;
                appendOnce(allowedKeywords, QStringLiteral("PARTITION BY"));
            }
            const bool previousIsFrom = equalsIgnoringCase(previousWord, QStringLiteral("from"));
            const auto fromMask = [&](qint32 t) {
                return lastCharacterWasWhitespace && !previousIsFrom ? qint32(QBCompletionTypeKeywords | QBCompletionTypeJoin)
                                                                     : t;
            };
            constexpr qint32 objects = QBCompletionTypeDatabase | QBCompletionTypeSchemas | QBCompletionTypeTables;
            if (equalsIgnoringCase(previousWord, QStringLiteral("partition")) ||
                equalsIgnoringCase(previousWord, QStringLiteral("order"))) {
                appendOnce(allowedKeywords, QStringLiteral("BY"));
                mask = QBCompletionTypeKeywords;
            } else if (lastKeyword == QLatin1String("from") && equalsIgnoringCase(partial, QStringLiteral("FROM"))) {
                appendOnce(allowedKeywords, QStringLiteral("FROM"));
                mask = fromMask((m & objects) | QBCompletionTypeKeywords);
                reorder = true;
            } else if (lastKeyword == QLatin1String("from") && !previousIsFrom) {
                for (const char* keyword : {"WHERE", "JOIN", "ORDER BY", "GROUP BY", "LIMIT", "UNION", "AS", "QUALIFY"})
                    appendOnce(allowedKeywords, QString::fromLatin1(keyword));
                mask = fromMask((m & (objects | QBCompletionTypeJoin)) | QBCompletionTypeKeywords);
                reorder = true;
            } else if (lastKeyword == QLatin1String("from")) {
                mask = fromMask(m & (objects | QBCompletionTypeJoin));
            } else if (lastKeyword == QLatin1String("join") &&
                       (equalsIgnoringCase(previousWord, QStringLiteral("join")) ||
                        equalsIgnoringCase(partial, QStringLiteral("join")))) {
                mask = objects | QBCompletionTypeJoin;
            } else if (lastKeyword == QLatin1String("join")) {
                appendOnce(allowedKeywords, QStringLiteral("ON"));
                appendOnce(allowedKeywords, QStringLiteral("USING"));
                mask = QBCompletionTypeKeywords;
            } else if (lastKeyword == QLatin1String("where") || lastKeyword == QLatin1String("on")) {
                scopedTables = statementTables();
                mask = m & (objects | QBCompletionTypeColumns | QBCompletionTypeFunctions);
                // After a whole condition ("WHERE id = 1 ord") the clause may
                // go on or end: its keywords follow the statement's columns.
                if (completionEndsCondition(previousWord)) {
                    const bool where = lastKeyword == QLatin1String("where");
                    for (const char* keyword : {"AND", "OR", "ORDER BY", "GROUP BY", "LIMIT", "UNION"})
                        appendOnce(allowedKeywords, QString::fromLatin1(keyword));
                    if (!where) {
                        appendOnce(allowedKeywords, QStringLiteral("WHERE"));
                        appendOnce(allowedKeywords, QStringLiteral("JOIN"));
                    }
                    mask |= QBCompletionTypeKeywords;
                }
            } else if (lastKeyword == QLatin1String("set")) {
                scopedTables = statementTables();
                mask = m & (objects | QBCompletionTypeColumns);
            } else if (lastKeyword == QLatin1String("update")) {
                mask = m & ~qint32(QBCompletionTypeKeywords);
            } else if (lastKeyword == QLatin1String("select") && previousWord == QLatin1String("*")) {
                appendOnce(allowedKeywords, QStringLiteral("FROM"));
                mask = QBCompletionTypeKeywords;
            } else if (lastKeyword == QLatin1String("select")) {
                for (const char* keyword : {"*", "TOP", "DISTINCT", "FROM", "OVER"})
                    appendOnce(allowedKeywords, QString::fromLatin1(keyword));
                m_canSuggestWildcardField = true;
                scopedTables = statementTables();
                mask = m & (objects | QBCompletionTypeColumns | QBCompletionTypeFunctions | QBCompletionTypeKeywords);
            } else if (lastKeyword == QLatin1String("group by") || lastKeyword == QLatin1String("having")) {
                mask = objects | QBCompletionTypeColumns;
            } else if (lastKeyword == QLatin1String("order by")) {
                appendOnce(allowedKeywords, QStringLiteral("ASC"));
                appendOnce(allowedKeywords, QStringLiteral("DESC"));
                scopedTables = statementTables();
                mask = equalsIgnoringCase(previousWord, QStringLiteral("by")) || previousWord.endsWith(QLatin1Char(','))
                           ? qint32(objects | QBCompletionTypeColumns | QBCompletionTypeKeywords)
                           : qint32(QBCompletionTypeKeywords);
            } else {
                mask = m;
            }
        }
    }

    // The start of a statement offers only the statement-starting keywords.
    if (m_targetString.isEmpty() || lastKeyword.isEmpty() ||
        (lastKeyword == QLatin1String("select") && equalsIgnoringCase(partial, QStringLiteral("select")) &&
         previousWord.isEmpty())) {
        for (const char* keyword :
             {"SELECT", "INSERT", "UPDATE", "DELETE", "TRUNCATE", "WITH", "IF", "ALTER", "DROP", "VACUUM"})
            appendOnce(allowedKeywords, QString::fromLatin1(keyword));
        mask = QBCompletionTypeKeywords;
        reorder = true;
    }

    if (!isInClauseWhereWeShouldExcludeFavorites(m_lastKeywordWeCareAbout))
        mask |= QBCompletionTypeFavorites;

    // Columns outside the statement's tables would be filtered out at the end; skip them while gathering.
    m_columnScope.reset();
    if (scopedTables && !scopedTables->isEmpty())
        m_columnScope = std::make_shared<const QBCompletionTableScope>(*scopedTables, m_dbc);
    QBAutocompleteWindowEntryList candidates = keywordsForPartial(partial, mask);

    if (reorder) {
        const qint64 allowedCount = allowedKeywords.size();
        for (const auto& candidate : candidates) {
            const auto& entry = candidate->autocompleteEntry();
            if (entry->completionType() != QBCompletionTypeKeywords)
                continue;
            const qsizetype index = allowedKeywords.indexOf(entry->text());
            if (index >= 0)
                entry->setCustomSortOrder(qint64(index) - allowedCount);
        }
    }

    if ((mask & QBCompletionTypeJoin) && m_enableJoins)
        handleAddJoins(partial, scopedTables, previousWord, lastCharacterWasWhitespace, candidates);

    const auto entries =
        entriesForWindowEntries(candidates, allowedKeywords, scopedTables, true, includeContainsMatches);
    if (!isCancelled())
        deliver(entries, QString(), replacementRange);
}
