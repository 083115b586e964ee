#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <atomic>
#include <memory>

// How a dialect writes comments, strings and variables, as the SQL tokenizer
// reads them. Each connection's details make one (createPreParserOptions).
// The tokenizer keeps its own copy; a splitter keeps the caller's object so
// that `cancelled` can reach a running walk from another thread.
class MORROWCORE_EXPORT SQLMetadataTokenizerOptions {
public:
    SQLMetadataTokenizerOptions() = default;
    SQLMetadataTokenizerOptions(const SQLMetadataTokenizerOptions& other);
    SQLMetadataTokenizerOptions& operator=(const SQLMetadataTokenizerOptions& other);

    // A new object with every field of this one.
    std::shared_ptr<SQLMetadataTokenizerOptions> copy() const;

    // "#" starts a line comment.
    bool hashMarksAreComments() const { return m_hashMarksAreComments; }
    void setHashMarksAreComments(bool value) { m_hashMarksAreComments = value; }
    // "/*" inside a block comment opens a nested level.
    bool allowNestedMultilineComments() const { return m_allowNestedMultilineComments; }
    void setAllowNestedMultilineComments(bool value) { m_allowNestedMultilineComments = value; }
    // "@" starts a variable.
    bool includeMSSQLVariables() const { return m_includeMSSQLVariables; }
    void setIncludeMSSQLVariables(bool value) { m_includeMSSQLVariables = value; }
    // "//" starts a line comment.
    bool includeSlashSlashComment() const { return m_includeSlashSlashComment; }
    void setIncludeSlashSlashComment(bool value) { m_includeSlashSlashComment = value; }
    // "--" starts a comment only when white space follows.
    bool singleLineCommentsRequireSpace() const { return m_singleLineCommentsRequireSpace; }
    void setSingleLineCommentsRequireSpace(bool value) { m_singleLineCommentsRequireSpace = value; }
    // A backslash escapes the next character inside quotes (MySQL and its
    // kin). Off, a backslash is an ordinary character, as standard SQL has it.
    bool backslashEscapesInStrings() const { return m_backslashEscapesInStrings; }
    void setBackslashEscapesInStrings(bool value) { m_backslashEscapesInStrings = value; }
    // Dollar-quoted bodies are honoured by the splitter.
    bool isPostgres() const { return m_isPostgres; }
    void setIsPostgres(bool value) { m_isPostgres = value; }
    // REM lines are comments; Oracle's splitting rules apply.
    bool isOracle() const { return m_isOracle; }
    void setIsOracle(bool value) { m_isOracle = value; }
    // A statement that BEGIN starts is a transaction's start ("BEGIN;",
    // "BEGIN WORK;"), and COMMIT and ROLLBACK are statements of their own: a
    // block opens only in the body of a routine, trigger or event being
    // created, after a label, or as BEGIN NOT ATOMIC.
    bool beginStartsTransactions() const { return m_beginStartsTransactions; }
    void setBeginStartsTransactions(bool value) { m_beginStartsTransactions = value; }
    // The splitter logs its steps.
    bool isDebugging() const { return m_isDebugging; }
    void setIsDebugging(bool value) { m_isDebugging = value; }
    // Set from any thread: the walk stops at the next character.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void setCancelled(bool value) { m_cancelled.store(value, std::memory_order_relaxed); }
    // The walk stops on reaching this position; QBNotFound for none.
    qint64 stopPreParserAtIndex() const { return m_stopPreParserAtIndex; }
    void setStopPreParserAtIndex(qint64 value) { m_stopPreParserAtIndex = value; }

private:
    bool m_hashMarksAreComments = false;
    bool m_allowNestedMultilineComments = false;
    bool m_includeMSSQLVariables = false;
    bool m_includeSlashSlashComment = false;
    bool m_singleLineCommentsRequireSpace = false;
    bool m_backslashEscapesInStrings = false;
    bool m_isPostgres = false;
    bool m_isOracle = false;
    bool m_beginStartsTransactions = false;
    bool m_isDebugging = false;
    std::atomic<bool> m_cancelled{false};
    qint64 m_stopPreParserAtIndex = QBNotFound;
};

using SQLMetadataTokenizerOptionsPointer = std::shared_ptr<SQLMetadataTokenizerOptions>;
