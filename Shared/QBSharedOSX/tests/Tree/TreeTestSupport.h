/*
 * Supplies the tree tests with connection details and tree entries whose loading, adding and
 * searching can be steered and counted. A gated entry makes its children on a worker, held back by
 * a gate if it has one, while the folder adds tables directly on the caller's thread. The
 * searchable root matches a plain list of names and writes that list into its saved dictionary.
 * Gated entries and searchable roots can be made again by class name, once registerTreeTestClasses
 * has been called.
 */
#pragma once

#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>

#include <QBCore/Concurrency/QBGate.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <atomic>
#include <functional>

// Details that compare by connection id and database.
class TreeTestDBC : public TestConnectionDetails {
public:
    explicit TreeTestDBC(const QString& connectionId = QStringLiteral("tree-test"))
        : TestConnectionDetails(connectionId)
    {
    }
    // Two objects are equal when id and database agree, whatever else differs. A copy switched to
    // another database is therefore no longer equal to its original.
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override
    {
        return other.connectionId() == connectionId() && other.database() == database();
    }
    QString description() const override { return QStringLiteral("tree-test %1 %2").arg(connectionId(), database()); }
    QStringList defaultSchemas() const override { return m_defaultSchemas; }
    QString database() const override { return MorrowDBC::database(); }
    void setDatabase(const QString& value) override { MorrowDBC::setDatabase(value); }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<TreeTestDBC>(connectionId());
        copyBaseFieldsTo(*copy);
        // Copied by hand because the field belongs to this class and copyBaseFieldsTo handles
        // those of the base.
        copy->m_defaultSchemas = m_defaultSchemas;
        return copy;
    }
    QStringList m_defaultSchemas;
};

// A load that waits until the test opens it, so a test sees the entry while it loads.
using LoadGate = QBGate;

// An entry whose children are made on a worker from a list of names; each
// child is itself such an entry (so it can be expanded and refreshed).
class GatedEntry : public QBDatabaseTreeEntry {
public:
    // Has to be the same string that registerTreeTestClasses uses, or the entry can't be found
    // again by its class name.
    QString className() const override { return QStringLiteral("GatedEntry"); }
    void customInit() override { setCanHaveChildren(true); }
    bool loadEntriesAsync(bool force) override
    {
        // Names, gate and details are copied here, before the worker starts, so a test may change
        // them while a load is waiting. The counter is only pointed to: the entry has to live
        // until its load has run.
        const QStringList names = childNames;
        const std::shared_ptr<LoadGate> gate = this->gate;
        std::atomic<int>* counter = &loads;
        const std::shared_ptr<MorrowDBC> details = dbc();
        return loadChildrenAsync(force, [names, gate, counter, details](QBError*) {
            // Without a gate the load runs straight through.
            if (gate)
                gate->wait();
            // Counts loads that got past the gate, so a test can tell a waiting load from one that
            // ran. The number of children plays no part.
            ++*counter;
            QBDatabaseTreeEntryList made;
            for (const QString& name : names) {
                auto child = QBDatabaseTreeEntry::create<GatedEntry>();
                // "*name": a child saved as expanded, with a child of its own to load.
                const bool open = name.startsWith(u'*');
                // "*shop" becomes an expanded entry shown as "shop" with one child name, "leaf";
                // plain "shop" stays collapsed and has no names to load.
                child->setDisplayName(open ? name.mid(1) : name);
                child->setExpanded(open);
                if (open)
                    child->childNames = {QStringLiteral("leaf")};
                child->setDbc(details);
                made.append(child);
            }
            return made;
        });
    }
    QStringList childNames;
    // Set it before the load begins. Each load keeps the gate it started with, so a new one
    // affects later loads only.
    std::shared_ptr<LoadGate> gate;
    std::atomic<int> loads{0};
};

// A folder that adds a table for each added-object notification of its connection.
class AddingFolder : public QBDatabaseTreeEntry, public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("AddingFolder"); }
    void customInit() override { setCanHaveChildren(true); }
    // Returns the new table, or null when the path is already there. The flag is written only in
    // that second case, so the caller has to start it as false.
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32, bool* alreadyExists) override
    {
        if (objectExists(path, 2)) {
            *alreadyExists = true;
            return nullptr;
        }
        auto table = QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryTable>();
        table->setTablePath(path);
        table->setDisplayName(path.join(u'.'));
        table->setDbc(dbc());
        // shared_from_this needs the folder to be owned by a shared pointer, so make it with
        // create and not on the stack.
        table->setParent(shared_from_this());
        // A folder whose children were never set counts as empty; adding to it leaves just the new
        // table as its children.
        QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
        children.append(table);
        // The extended list is sorted and set as a whole, so the new table lands in its sorted
        // place and not at the end.
        setChildTreeEntries(QBDatabaseTreeEntry::sortEntries(children));
        return table;
    }
    bool objectExists(const QStringList& path, qint32) override
    {
        for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            // The cast is not checked at run time, so this folder may hold nothing but table
            // entries.
            if (QBIsStringArrayEqual(std::static_pointer_cast<MorrowDatabaseTreeEntryTable>(child)->tablePath(), path))
                return true;
        }
        return false;
    }
};

// A root that counts its tree-walk searches and can answer metadata hits.
class SearchableRoot : public MorrowDatabaseTreeEntryServerRoot, public QBDatabaseTreeSearchProtocol {
public:
    QString className() const override { return QStringLiteral("SearchableRoot"); }
    void customInit() override { setCanHaveChildren(true); }
    QStringList allDatabaseNames() const override { return {}; }
    QVariantMap dictionaryRepresentation() const override
    {
        QVariantMap dictionary = MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation();
        // Stored beside the base class's values under the key that
        // initWithDictionaryRepresentation reads, so the names survive saving and restoring. A
        // dictionary without the key gives an empty list.
        dictionary.insert(QStringLiteral("names"), names);
        return dictionary;
    }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& details) override
    {
        MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(dictionary, details);
        names = dictionary.value(QStringLiteral("names")).toStringList();
    }
    // The scope is made on the first call and the same object is returned from then on. It keeps
    // the connection id of that moment, or an empty one without details, so set the details first.
    // Its callback accepts everything.
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override
    {
        if (!m_scope)
            m_scope = std::make_shared<QBDatabaseTreeSearchScope>(0, dbc() ? dbc()->connectionId() : QString(), nullptr, true,
                                                                  [](const QString&, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return true; });
        return m_scope;
    }
    // Searches the names and not the child entries. With two names of which one matches, the
    // answer is a new root with a single hit; with no match it is null. This root itself is left
    // unchanged.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList&, qint32 type,
                                                     bool ignoreCase) override
    {
        // Counted before matching, so a search without hits counts as well.
        ++treeWalks();
        QBDatabaseTreeEntryList hits;
        for (const QString& name : names) {
            if (auto result = QBDatabaseTreeSearchMatches(name, text, type, ignoreCase)) {
                auto hit = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
                hit->setDisplayName(name);
                hit->setSearchResult(result);
                hit->setIsSearchResult(true);
                hits.append(hit);
            }
        }
        if (hits.isEmpty())
            return nullptr;
        auto made = QBDatabaseTreeEntry::create<SearchableRoot>();
        made->setDbc(dbc());
        made->setDisplayName(displayName());
        made->setChildTreeEntries(hits);
        return made;
    }
    // One number for all roots in the program, kept across tests. Compare it before and after a
    // search, or set it back through the returned reference.
    static int& treeWalks()
    {
        static int count = 0;
        return count;
    }
    QStringList names;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_scope;
};

// Registers the test entry classes for the tree state.
inline void registerTreeTestClasses()
{
    // The names must equal what className() returns. Each factory makes an empty entry, to be
    // filled from its saved dictionary.
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("GatedEntry"), [] { return QBDatabaseTreeEntry::create<GatedEntry>(); });
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SearchableRoot"),
                                            [] { return QBDatabaseTreeEntry::create<SearchableRoot>(); });
}
