/*
 * Copies tokenizer options field by field, since the atomic cancel flag rules out a generated
 * copy. The copy constructor and copy() both end in the assignment operator, so a field left out
 * there keeps its default in a new copy.
 */
#include "SQLMetadataTokenizerOptions.h"

SQLMetadataTokenizerOptions::SQLMetadataTokenizerOptions(const SQLMetadataTokenizerOptions& other)
{
    *this = other;
}

SQLMetadataTokenizerOptions& SQLMetadataTokenizerOptions::operator=(const SQLMetadataTokenizerOptions& other)
{
    m_hashMarksAreComments = other.m_hashMarksAreComments;
    m_allowNestedMultilineComments = other.m_allowNestedMultilineComments;
    m_includeMSSQLVariables = other.m_includeMSSQLVariables;
    m_includeSlashSlashComment = other.m_includeSlashSlashComment;
    m_singleLineCommentsRequireSpace = other.m_singleLineCommentsRequireSpace;
    m_backslashEscapesInStrings = other.m_backslashEscapesInStrings;
    m_isPostgres = other.m_isPostgres;
    m_isOracle = other.m_isOracle;
    m_beginStartsTransactions = other.m_beginStartsTransactions;
    m_isDebugging = other.m_isDebugging;
    // A copy of cancelled options starts cancelled; later changes to either flag don't reach the
    // other object.
    setCancelled(other.cancelled());
    m_stopPreParserAtIndex = other.m_stopPreParserAtIndex;
    return *this;
}

std::shared_ptr<SQLMetadataTokenizerOptions> SQLMetadataTokenizerOptions::copy() const
{
    return std::make_shared<SQLMetadataTokenizerOptions>(*this);
}
