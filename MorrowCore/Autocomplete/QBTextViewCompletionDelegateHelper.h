#pragma once

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include "MorrowCoreExport.h"

#include <functional>
#include <memory>

class QBTextViewCompletionDelegateHelperLogic;

// The completion source of one SQL editor: every request gets a new
// completion engine, which replaces (and cancels) the previous one. The
// asynchronous form runs the engine on a global queue and reports on the main
// thread; the source itself is used on the main thread only. It also answers
// the highlighter's name lists from the connector's shared completion helper.
class MORROWCORE_EXPORT QBTextViewCompletionDelegateHelper
    : public QBTextViewCompletionDelegate,
      public SQLHighligherDelegate,
      public std::enable_shared_from_this<QBTextViewCompletionDelegateHelper> {
public:
    QBTextViewCompletionDelegateHelper();
    ~QBTextViewCompletionDelegateHelper() override;

    // Whitespace, line breaks and "(),;".
    static bool previousKeywordCompletionCharacterSet(char16_t character);
    static bool nextKeywordCompletionCharacterSet(char16_t character);
    // "(" alone.
    static bool trimLeadingPartialWordCharacterSet(char16_t character);
    // The whole word round the selection's start; {0, 0} when the selection
    // ends past the text.
    static QBRange getPartialWordRangeInString(const QString& string, QBRange selectionRange);

    std::shared_ptr<MorrowDBC> dbc() const override { return m_dbc; }
    // Keeps a copy of the details.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<QBTextViewCompletionDelegateHelperLogic>& helperLogic() const { return m_helperLogic; }

    // uppercaseMode for keywords and functions: 0 unchanged, 1 upper, 2 lower case.
    void beginGettingCompletionsForString(const QString& string, QBRange selectionRange, qint32 uppercaseMode,
                                          bool includeContainsMatches, bool enableJoins,
                                          CompletedBlock completedBlock) override;
    void getCompletionsForString(const QString& string, QBRange selectionRange, qint32 uppercaseMode,
                                 bool includeContainsMatches, bool enableJoins,
                                 const CompletedBlock& completedBlock) override;
    void getCompletionsForString(const QString& string, QBRange selectionRange, qint32 uppercaseMode,
                                 bool includeContainsMatches,
                                 const std::shared_ptr<QBTextViewCompletionDelegateHelperLogic>& helperLogic,
                                 const CompletedBlock& completedBlock);
    void cancel() override;
    // A forced, high-priority load of the connection's names.
    bool readNamesAgain() override;

    // Name lists, computed on each call.
    std::optional<QStringList> keywords() override;
    std::optional<QStringList> functions() override;
    std::optional<QStringList> databaseNames() override;
    std::optional<QStringList> schemaNames() override;
    std::optional<QStringList> tableNames() override;
    std::optional<QStringList> columnNames() override;
    std::optional<QStringList> allSchemasTablesAndColumnNames() override;
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList& databases) override;

    // The name lists of a connection, shared with the completion engine.
    // Distinct names of the cached databases, ignoring-case order.
    static QStringList databaseNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Distinct schema names in cache order.
    static QStringList schemaNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Sorted table names, first of equal names kept; none when there are no
    // tables; stops early when isCancelled answers true.
    static std::optional<QStringList> tableNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                       const QStringList& additionalDatabases,
                                                       const std::function<bool()>& isCancelled = {});
    static QStringList columnNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& additionalDatabases);
    // Schemas, tables (bare and qualified) and columns, sorted, distinct.
    static QStringList allSchemasTablesAndColumnNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                            const QStringList& additionalDatabases);
    static QStringList userFunctionsForDBC(const std::shared_ptr<MorrowDBC>& dbc);

private:
    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<QBTextViewCompletionDelegateHelperLogic> m_helperLogic;
};
