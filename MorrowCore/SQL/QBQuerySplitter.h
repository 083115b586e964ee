#pragma once

#include <MorrowCore/Client/QBQueryDetails.h>
#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class SQLSplitOptions;

// Splits a script into statement records (QBQueryDetails) with their ranges
// and line numbers, through the statement splitter of the connection's
// dialect. Connection details make one per use (createQuerySplitter). A split
// runs on the calling thread; cancel may come from any thread and is final.
class MORROWCORE_EXPORT QBQuerySplitter {
public:
    using CompletionBlock = std::function<void(const QList<QBQueryDetailsPointer>&)>;

    // The options are kept, not copied, so that cancel reaches a running walk.
    QBQuerySplitter(const SQLMetadataTokenizerOptionsPointer& options, const std::shared_ptr<MorrowDBC>& dbc);
    virtual ~QBQuerySplitter();

    const SQLMetadataTokenizerOptionsPointer& sqlPreParseOptions() const { return m_options; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    bool cancelled() const { return m_cancelled.load(); }

    const QString& queryToSplit() const { return m_queryToSplit; }
    void setQueryToSplit(const QString& query) { m_queryToSplit = query; }
    // The previous result, reused by splitQueries(position) after an edit.
    const std::optional<QList<QBQueryDetailsPointer>>& previousMetadata() const { return m_previousMetadata; }
    void setPreviousMetadata(const std::optional<QList<QBQueryDetailsPointer>>& details) { m_previousMetadata = details; }
    // The range of the last edit; a location of QBNotFound means none.
    QBRange editedRange() const { return m_editedRange; }
    void setEditedRange(QBRange range) { m_editedRange = range; }
    void setCompletionBlock(const CompletionBlock& block) { m_completionBlock = block; }
    // Off, only the first 20000 characters are split.
    bool requiresFullSplit() const { return m_requiresFullSplit; }
    void setRequiresFullSplit(bool value) { m_requiresFullSplit = value; }
    // On, each statement's text stays exactly as it stands in the script.
    bool processingForQueryExecution() const { return m_processingForQueryExecution; }
    void setProcessingForQueryExecution(bool value) { m_processingForQueryExecution = value; }
    // On, the text is the start of a longer one (a piece of a script read in
    // pieces): what is left open at its end goes on past it.
    bool textMayGoOn() const { return m_textMayGoOn; }
    void setTextMayGoOn(bool value) { m_textMayGoOn = value; }

    // The whole script.
    QList<QBQueryDetailsPointer> splitQueries();
    // Reuses the previous statements before the one holding the position
    // when an edit is recorded; empty after a cancel.
    QList<QBQueryDetailsPointer> splitQueries(qint64 position);
    // The same, handing the result to the completion block.
    void beginSplitQueries();
    void beginSplitQueries(qint64 position);
    void cancel();

    // Steps that subclasses override or call.
    // Statements with ranges relative to the text.
    virtual QList<QBQueryDetailsPointer> doSplitQuery(const QString& text);
    virtual bool shouldRemoveWhitespace() const;
    // Stretches each statement over the blanks and the one line feed after it.
    void postProcessQueries(QList<QBQueryDetailsPointer>& details, const QString& text) const;
    // Line numbers count line feeds only.
    void calculateLineNumbers(QList<QBQueryDetailsPointer>& details) const;

    // A text of more characters is cut here unless a full split is required.
    static constexpr qint64 PartialSplitLength = 20000;

private:
    QList<QBQueryDetailsPointer> splitText(const QString& text);
    static void calculateLineNumbers(QList<QBQueryDetailsPointer>& details, const QString& text);

    const SQLMetadataTokenizerOptionsPointer m_options;
    const std::shared_ptr<MorrowDBC> m_dbc;
    bool m_textMayGoOn = false;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_splitOptionsLock;
    std::shared_ptr<SQLSplitOptions> m_splitOptions;
    QString m_queryToSplit;
    std::optional<QList<QBQueryDetailsPointer>> m_previousMetadata;
    QBRange m_editedRange{0, 0};
    CompletionBlock m_completionBlock;
    bool m_requiresFullSplit = false;
    bool m_processingForQueryExecution = false;
};
