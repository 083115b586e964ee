/*
 * Finds the table aliases of a whole query text on a worker thread and hands them to a block on
 * the main thread. The text is split into statements, each is searched for aliases, and the
 * results are joined in statement order. The text and the block are shared between threads and go
 * through locked accessors, while cancelling works through an atomic flag that is checked between
 * the steps.
 */
#include "QBQueryTabAliasHighlightHelper.h"

#include "Client/MorrowDBC.h"
#include "Client/QBQueryDetails.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include "SQL/MorrowQueryRangeHelper.h"
#include "SQL/QBQuerySplitter.h"
#include <QBCore/Timing/MachTimer.h>

QBQueryTabAliasHighlightHelper::QBQueryTabAliasHighlightHelper(MakeKey, const std::shared_ptr<MorrowDBC>& dbc)
    : m_dbc(dbc)
    , m_aliasHelper(std::make_unique<QBAutocompleteAliasHelper>())
    , m_queryRangeHelper(std::make_unique<MorrowQueryRangeHelper>(dbc))
    // Always the whole text: aliases of statements past the partial split
    // length are coloured too.
    , m_querySplitter(dbc ? dbc->createQuerySplitter(true) : nullptr)
{
}

QBQueryTabAliasHighlightHelper::~QBQueryTabAliasHighlightHelper() = default;

std::shared_ptr<QBQueryTabAliasHighlightHelper> QBQueryTabAliasHighlightHelper::create(
    const std::shared_ptr<MorrowDBC>& dbc)
{
    // The helper must be owned by a shared pointer, because beginDetectingAliasesInString calls
    // shared_from_this, which throws otherwise.
    return std::make_shared<QBQueryTabAliasHighlightHelper>(MakeKey(), dbc);
}

QString QBQueryTabAliasHighlightHelper::targetString() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_targetString;
}

void QBQueryTabAliasHighlightHelper::setTargetString(const QString& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_targetString = value;
}

QBQueryTabAliasHighlightHelper::DidFindAliasesBlock QBQueryTabAliasHighlightHelper::didFindAliasesBlock() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_didFindAliasesBlock;
}

void QBQueryTabAliasHighlightHelper::setDidFindAliasesBlock(const DidFindAliasesBlock& block)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_didFindAliasesBlock = block;
}

void QBQueryTabAliasHighlightHelper::beginDetectingAliasesInString(const QString& string, qint64 cursorPosition,
                                                                   const DidFindAliasesBlock& completionBlock)
{
    // Stored before any work starts, since the result is delivered to whatever block is set at
    // that time.
    setDidFindAliasesBlock(completionBlock);
    m_cursorPosition.store(cursorPosition);
    if (!analysesLength(string.size())) {
        // A text that is not analysed is answered at once on the caller's thread, with no value
        // rather than an empty list.
        if (completionBlock)
            completionBlock(std::nullopt);
        return;
    }
    // The worker keeps the helper alive for the detection; the main-thread
    // hand-over does not.
    std::shared_ptr<QBQueryTabAliasHighlightHelper> self = shared_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, string] {
        self->setTargetString(string);
        self->doDetectAliases();
        self->setTargetString(QString());
    });
}

void QBQueryTabAliasHighlightHelper::doDetectAliases()
{
    const MachTimer timer = MachTimer::startTimer();
    const QString text = targetString();
    QList<QBQueryDetailsPointer> statements;
    // Without a connection there is no splitter, so there are no statements and the block gets an
    // empty list.
    if (m_querySplitter) {
        m_querySplitter->setQueryToSplit(text);
        statements = m_querySplitter->splitQueries();
    }

    QBDatabaseAutocompleteAliasEntryList aliases;
    for (const QBQueryDetailsPointer& statement : statements) {
        // A cancelled detection ends without calling the block, so callers must not wait for an
        // answer after cancel.
        if (m_cancelled.load())
            return;
        const QBRange range = statement->queryRange();
        // The whole text is passed along with the statement's range, and the start of the
        // statement stands in for a cursor position.
        const auto found = m_aliasHelper->getTableAliasesFromString(text, range, range.location, m_dbc, false);
        if (found && !found->isEmpty())
            aliases.append(*found);
    }
    if (m_cancelled.load())
        return;

    const double seconds = timer.elapsedSeconds();
    if (seconds > 1.0) {
        QBLog(
            QStringLiteral("(SLOW) doDetectAliases (%1 length) took %2 seconds.")
                .arg(text.size())
                .arg(seconds, 0, 'f', 2));
    }

    // Only a weak pointer is queued, so a result waiting for the main thread does not keep a
    // discarded helper alive.
    const std::weak_ptr<QBQueryTabAliasHighlightHelper> weakSelf = weak_from_this();
    QBDispatch::mainQueue()->async([weakSelf, aliases] {
        const std::shared_ptr<QBQueryTabAliasHighlightHelper> self = weakSelf.lock();
        // A cancel that came while the result was queued still holds.
        if (!self || self->cancelled())
            return;
        // The getter returns a copy and frees the lock before the block runs, so the block may
        // itself set a new one.
        if (const DidFindAliasesBlock block = self->didFindAliasesBlock())
            block(aliases);
    });
}

void QBQueryTabAliasHighlightHelper::cancel()
{
    // The flag is set first, so that a worker whose current step is cut short by the calls below
    // finds it at its next check and delivers nothing.
    m_cancelled.store(true);
    m_aliasHelper->cancel();
    m_queryRangeHelper->cancel();
    if (m_querySplitter)
        m_querySplitter->cancel();
}
