#include "MorrowQueryDetailsDetector.h"

#include "Client/QBQueryDetails.h"
#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLStatementTokenizer.h"

MorrowQueryDetailsDetector::MorrowQueryDetailsDetector(const std::shared_ptr<MorrowDBC>& dbc, quint32 objectTypes)
    : m_dbc(dbc)
    , m_objectTypes(objectTypes)
{
}

void MorrowQueryDetailsDetector::beginDetectingTypes(quint32 types, const QString& query, const DetectedBlock& block)
{
    if (!m_dbc)
        return;
    const std::shared_ptr<QBQuerySplitter> splitter = m_dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(query);
    for (const QBQueryDetailsPointer& statement : splitter->splitQueries())
        doBeginDetectingTypes(types, statement->targetQuery(), block);
}

void MorrowQueryDetailsDetector::doBeginDetectingTypes(quint32 types, const QString& query, const DetectedBlock& block)
{
    if (m_objectTypes == 0) {
        block(false, std::nullopt);
        return;
    }
    const std::optional<MorrowQueryDetailsDetected> detected = detect(types, query);
    block(m_cancelled.load(), detected);
}

std::optional<MorrowQueryDetailsDetected> MorrowQueryDetailsDetector::detectTypes(quint32 types, const QString& query,
                                                                                  bool* cancelled)
{
    std::optional<MorrowQueryDetailsDetected> last;
    bool wasCancelled = false;
    beginDetectingTypes(types, query,
                        [&](bool isCancelled, const std::optional<MorrowQueryDetailsDetected>& detected) {
                            wasCancelled = isCancelled;
                            last = detected;
                        });
    if (cancelled)
        *cancelled = wasCancelled;
    return last;
}

std::optional<MorrowQueryDetailsDetected> MorrowQueryDetailsDetector::detect(quint32 types, const QString& query) const
{
    std::optional<MorrowQueryDetailsDetected> result;
    bool first = true;
    bool discarded = false;
    // The path parts before a "." that joins a quoted part to the rest.
    QStringList pendingPrefix;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc ? m_dbc->escaper() : nullptr;

    SQLStatementTokenizer tokenizer(query, m_dbc ? m_dbc->createPreParserOptions() : nullptr, QStringLiteral("(),"));
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QBRange range = token->range();
        if (range.location < 0 || range.end() > query.size()) {
            stop = true;
            return;
        }
        const QString word = query.mid(range.location, range.length).trimmed();
        const QString lower = word.toLower();
        if (first) {
            first = false;
            MorrowQueryDetailsDetected detected;
            if (lower == QLatin1String("drop") && (types & 2)) {
                detected.setQueryType(MorrowQueryDetailsDetected::Drop);
            } else if (lower == QLatin1String("create") && (types & 1)) {
                detected.setQueryType(MorrowQueryDetailsDetected::Create);
            } else if (lower == QLatin1String("alter") && (types & 3) == 3) {
                detected.setQueryType(MorrowQueryDetailsDetected::Alter);
            } else if (lower == QLatin1String("select") && (types & 1)) {
                detected.setQueryType(MorrowQueryDetailsDetected::Create);
                detected.setIsSelect(true);
            } else {
                stop = true;
                return;
            }
            result = detected;
            return;
        }
        MorrowQueryDetailsDetected& detected = *result;
        if (detected.isSelect() && detected.targetObjectType() == SQLObjectTypeNone) {
            if (lower == QLatin1String("from")) {
                discarded = true;
                stop = true;
            } else if (lower == QLatin1String("into")) {
                detected.setTargetObjectType(SQLObjectTypeTable);
            }
            return;
        }
        const bool createOrDrop = detected.queryType() == MorrowQueryDetailsDetected::Create
            || detected.queryType() == MorrowQueryDetailsDetected::Drop;
        if (createOrDrop && !detected.isSelect()) {
            if (lower == QLatin1String("if") || lower == QLatin1String("not") || lower == QLatin1String("exists")
                || lower == QLatin1String("or") || lower == QLatin1String("replace"))
                return;
            if (detected.queryType() == MorrowQueryDetailsDetected::Create
                && (lower == QLatin1String("temporary") || lower == QLatin1String("temp"))) {
                detected.setIsTemporary(true);
                return;
            }
        }
        if (detected.targetObjectType() == SQLObjectTypeNone) {
            if (lower == QLatin1String("table") && (m_objectTypes & SQLObjectTypeTable)) {
                detected.setTargetObjectType(SQLObjectTypeTable);
            } else if (lower == QLatin1String("view") && (m_objectTypes & SQLObjectTypeView)) {
                detected.setTargetObjectType(SQLObjectTypeView);
            } else {
                discarded = true;
                stop = true;
            }
            return;
        }
        // The object's name.
        if (word == QLatin1String(".") && !pendingPrefix.isEmpty())
            return;
        QString name = word;
        if (name.endsWith(u';'))
            name.chop(1);
        // A path whose parts are partly quoted comes as several words:
        // "s".t, s."t" or "a"."b"."c"; the parts so far are kept.
        if (!pendingPrefix.isEmpty() && name.startsWith(u'.'))
            name.remove(0, 1);
        const bool continued = name.endsWith(u'.');
        if (continued)
            name.chop(1);
        QStringList parts = pendingPrefix + name.split(u'.');
        detected.setTargetObjectPath(escaper ? escaper->unescapeTablePathsAsArray(parts) : parts);
        const qint64 after = range.end();
        if (continued || (after < query.size() && query.at(after) == u'.')) {
            pendingPrefix = parts;
            return;
        }
        stop = true;
    });

    // A statement that named no table or view detected nothing (SELECT 1,
    // CREATE TABLE with its name still missing).
    if (!result || discarded || result->targetObjectType() == SQLObjectTypeNone
        || result->targetObjectPath().isEmpty())
        return std::nullopt;
    if (m_dbc && m_dbc->tempTablesHaveHashPrefix() && !result->targetObjectPath().isEmpty()
        && result->targetObjectPath().first().startsWith(u'#'))
        result->setIsTemporary(true);
    return result;
}
