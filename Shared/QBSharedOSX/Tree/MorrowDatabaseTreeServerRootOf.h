#pragma once

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <memory>
#include <utility>

// The root of a server connection that lists databases, searches them and
// is offered to the database picker: the database names last loaded (kept
// in the tree state), the search copy and the picker copy, both new roots
// of the connector's class (`Root`, which derives from this template).
template <class Root>
class MorrowDatabaseTreeServerRootOf : public MorrowDatabaseTreeEntryServerRoot,
                                       public QBDatabaseTreeSearchProtocol,
                                       public QBDatabaseTreeEntryServerProtocol {
public:
    bool canHaveChildren() const override { return true; }
    // The server's row: its name over its version line.
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    QStringList allDatabaseNames() const override { return m_internalDatabaseNames; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override
    {
        MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(dictionary, dbc);
        m_internalDatabaseNames = dictionary.value(m_databaseNamesKey).toStringList();
    }
    QVariantMap dictionaryRepresentation() const override
    {
        QVariantMap dictionary = MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation();
        dictionary.insert(m_databaseNamesKey, m_internalDatabaseNames);
        return dictionary;
    }

    // A copy for search results, which never loads and knows no names.
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override
    {
        MorrowDatabaseTreeEntryServerRoot::initWithSearchResults(entries);
        m_internalDatabaseNames.clear();
    }
    // The databases' search copies below a new root; null when none found anything.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override
    {
        return QBDatabaseTreeSearchCopy::serverCopy(
            *this, [] { return QBDatabaseTreeEntry::create<Root>(); }, text, scope, searchType, ignoreCase);
    }
    QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) override
    {
        return pickerCopyWithNodes<Root>(nodes);
    }

protected:
    // The key the connector's saved trees keep the names under; the base
    // root's own "allDatabaseNames" when not given.
    explicit MorrowDatabaseTreeServerRootOf(QString databaseNamesKey = QStringLiteral("allDatabaseNames"))
        : m_databaseNamesKey(std::move(databaseNamesKey))
    {
    }

    const QStringList& internalDatabaseNames() const { return m_internalDatabaseNames; }
    void setInternalDatabaseNames(const QStringList& names) { m_internalDatabaseNames = names; }
    // The names a load listed, sorted as the tree sorts names.
    void setLoadedDatabaseNames(const QSet<QString>& names)
    {
        m_internalDatabaseNames = QStringList(names.cbegin(), names.cend());
        std::sort(m_internalDatabaseNames.begin(), m_internalDatabaseNames.end(), QBDatabaseTreeLoading::localizedLessThan);
    }

private:
    QString m_databaseNamesKey;
    QStringList m_internalDatabaseNames;
};
