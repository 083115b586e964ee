#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;

// What the SQL editor asks of its completion source. The name lists are
// optional: std::nullopt when the source does not answer them.
class MORROWCORE_EXPORT QBTextViewCompletionDelegate {
public:
    // The ranked entries (none: nothing to offer), the parent word (null:
    // none) and the range of the text a chosen completion replaces.
    using CompletedBlock = std::function<void(const std::optional<QList<QBAutocompleteEntryPtr>>& entries,
                                              const QString& parentWord, QBRange range)>;

    virtual ~QBTextViewCompletionDelegate();

    // Returns at once; the block runs later on the main thread, or never when
    // the request was cancelled or replaced first.
    virtual void beginGettingCompletionsForString(const QString& string, QBRange selectionRange, qint32 uppercaseMode,
                                                  bool includeContainsMatches, bool enableJoins,
                                                  CompletedBlock completedBlock) = 0;
    // Works on the caller's thread; the block runs before the return unless cancelled meanwhile.
    virtual void getCompletionsForString(const QString& string, QBRange selectionRange, qint32 uppercaseMode,
                                         bool includeContainsMatches, bool enableJoins,
                                         const CompletedBlock& completedBlock) = 0;
    virtual void cancel() = 0;
    virtual std::shared_ptr<MorrowDBC> dbc() const = 0;
    // Reads the connection's names again from the server, for a name the
    // user asked for that is not known yet (another client made it since);
    // false when the source cannot. The editor hears of the new names
    // through its owner.
    virtual bool readNamesAgain() { return false; }

    virtual std::optional<QStringList> allSchemasTablesAndColumnNames() { return std::nullopt; }
    virtual std::optional<QStringList> keywords() { return std::nullopt; }
    virtual std::optional<QStringList> functions() { return std::nullopt; }
    virtual std::optional<QStringList> tableNames() { return std::nullopt; }
    virtual std::optional<QStringList> columnNames() { return std::nullopt; }
};
