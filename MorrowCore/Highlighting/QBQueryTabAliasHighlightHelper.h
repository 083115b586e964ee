#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteAliasHelper.h>
#include "MorrowCoreExport.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class MorrowQueryRangeHelper;
class QBQuerySplitter;

// Finds the table aliases of every statement of a query tab's text in the
// background and hands them to the main thread for the highlighter. One
// helper serves one request: the tab makes a new one for each detection and
// cancels the old one. Make it with create(); the hand-over holds it weakly,
// so a helper released before delivery delivers nothing.
class MORROWCORE_EXPORT QBQueryTabAliasHighlightHelper
    : public std::enable_shared_from_this<QBQueryTabAliasHighlightHelper> {
public:
    // Nothing on a text too short or too long to analyse; otherwise the
    // aliases found, in statement order.
    using DidFindAliasesBlock = std::function<void(const std::optional<QBDatabaseAutocompleteAliasEntryList>&)>;

    // Texts of this many UTF-16 units or fewer are not analysed.
    static constexpr qint64 MinimumLength = 5;
    // Texts of this many units or more are not analysed.
    static constexpr qint64 MaximumLength = 50000;
    // Whether a text of the length is analysed at all.
    static bool analysesLength(qint64 length) { return length > MinimumLength && length < MaximumLength; }

private:
    struct MakeKey {
        explicit MakeKey() = default;
    };

public:
    // Only through create(): the detection needs a shared owner.
    QBQueryTabAliasHighlightHelper(MakeKey, const std::shared_ptr<MorrowDBC>& dbc);
    ~QBQueryTabAliasHighlightHelper();
    QBQueryTabAliasHighlightHelper(const QBQueryTabAliasHighlightHelper&) = delete;
    QBQueryTabAliasHighlightHelper& operator=(const QBQueryTabAliasHighlightHelper&) = delete;

    static std::shared_ptr<QBQueryTabAliasHighlightHelper> create(const std::shared_ptr<MorrowDBC>& dbc);

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    qint64 cursorPosition() const { return m_cursorPosition.load(); }
    bool cancelled() const { return m_cancelled.load(); }
    QString targetString() const;
    void setTargetString(const QString& value);
    DidFindAliasesBlock didFindAliasesBlock() const;
    void setDidFindAliasesBlock(const DidFindAliasesBlock& block);

    // A text outside the analysed lengths gets the block called at once, on
    // the calling thread, with nothing; otherwise the detection runs on a
    // global queue and the block is called on the main thread, unless
    // cancelled first.
    void beginDetectingAliasesInString(const QString& string, qint64 cursorPosition,
                                       const DidFindAliasesBlock& completionBlock);
    // The detection over targetString, on the calling thread; the result goes
    // to the main queue.
    void doDetectAliases();
    // From any thread; a statement already being read stops early and the
    // block is never called, not even with a result already on its way.
    void cancel();

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
    std::atomic<qint64> m_cursorPosition{0};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_lock;
    QString m_targetString;
    DidFindAliasesBlock m_didFindAliasesBlock;
    const std::unique_ptr<QBAutocompleteAliasHelper> m_aliasHelper;
    const std::unique_ptr<MorrowQueryRangeHelper> m_queryRangeHelper;
    const std::shared_ptr<QBQuerySplitter> m_querySplitter;
};
