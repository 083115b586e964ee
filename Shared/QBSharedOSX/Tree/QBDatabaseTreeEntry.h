#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryAddsObjectProtocol.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntrySearchResult.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchProtocol.h>

#include <QBCore/Platform/QBRange.h>

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class MorrowDatabaseClientDelegate;
class QAction;
class QBDatabaseTreeEntry;
class QBDatabaseTreeSearchScope;
class QBError;
class QBQueryLoader;
class QBSemaphore;
class QMenu;
class QObject;
class QWidget;
struct MorrowMetadataObject;
struct QBNotification;

using QBDatabaseTreeEntryPointer = std::shared_ptr<QBDatabaseTreeEntry>;
using QBDatabaseTreeEntryList = QList<QBDatabaseTreeEntryPointer>;

// What an entry asks of the outline showing it. Entries call it from any
// thread; the implementations move their work to the main thread.
class QBSHARED_EXPORT QBDatabaseTreeEntryProtocol {
public:
    virtual ~QBDatabaseTreeEntryProtocol();
    virtual std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    virtual void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer& entry) = 0;
    virtual void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer& entry) = 0;
    virtual void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry) = 0;
    virtual void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) = 0;
    // Sent before the entry leaves the parent's children.
    virtual void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) = 0;
    // The target of the entry's menu items; null when there is none.
    virtual QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer& entry) = 0;
    // The connection's details no longer carry a password (none was kept,
    // and the one typed was for another server or account): the next load
    // asks for it first. Nothing in the base.
    virtual void databaseTreeConnectionAwaitsPassword(const QString& connectionId) { (void)connectionId; }
};

// A server root that can be copied with other database children (the scope picker).
class QBSHARED_EXPORT QBDatabaseTreeEntryServerProtocol {
public:
    virtual ~QBDatabaseTreeEntryServerProtocol();
    virtual QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) = 0;
};

// Marks an entry that stands for one database.
class QBSHARED_EXPORT QBDatabaseTreeEntryDatbaseProtocol {
public:
    virtual ~QBDatabaseTreeEntryDatbaseProtocol();
};

class QBSHARED_EXPORT QBDatabaseTreeEntryHasSQLObjectTypeProtocol {
public:
    virtual ~QBDatabaseTreeEntryHasSQLObjectTypeProtocol();
    virtual qint32 SQLObjectType() const = 0;
    virtual QStringList SQLObjectPath() const = 0;
};

// One node of the database tree. Entries are created, changed and read on the
// main thread; loads run on workers and hand their children back to the main
// thread. A parent owns its children; a child refers to its parent weakly;
// the delegate (the outline) is held weakly.
class QBSHARED_EXPORT QBDatabaseTreeEntry : public std::enable_shared_from_this<QBDatabaseTreeEntry> {
public:
    using Factory = std::function<QBDatabaseTreeEntryPointer()>;
    using QueryBlock = std::function<void(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)>;

    QBDatabaseTreeEntry();
    virtual ~QBDatabaseTreeEntry();
    QBDatabaseTreeEntry(const QBDatabaseTreeEntry&) = delete;
    QBDatabaseTreeEntry& operator=(const QBDatabaseTreeEntry&) = delete;

    // Makes an entry and runs its creation hooks (customInit, then customInitNotifications).
    template <class Entry, class... Args>
    static std::shared_ptr<Entry> create(Args&&... args)
    {
        auto entry = std::make_shared<Entry>(std::forward<Args>(args)...);
        entry->customInit();
        entry->customInitNotifications();
        return entry;
    }

    // Entry classes by the name the tree state stores. Standard classes are
    // known from the start; connectors and tests add theirs.
    static void registerEntryClass(const QString& className, Factory factory);
    static QBDatabaseTreeEntryPointer createEntryOfClass(const QString& className);
    // The stored class rebuilt from its dictionary form with a copy of the details; null when no class has the name.
    static QBDatabaseTreeEntryPointer treeEntryFromDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc);
    static QIcon databaseTreeImageNamed(const QString& name);
    // Ordered by the number of dotted parts, then by name ignoring case with numbers by value.
    static QBDatabaseTreeEntryList sortEntries(const QBDatabaseTreeEntryList& entries);
    // The order sortEntries uses, for a pair of names.
    static bool displayNameLessThan(const QString& first, const QString& second);

    virtual QString className() const { return QStringLiteral("QBDatabaseTreeEntry"); }

    // Reads the base keys and the children (each with a copy of the details).
    virtual void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc);
    virtual QVariantMap dictionaryRepresentation() const;
    // A rebuilt subtree of the same class, with the same delegate and a copy of the search result.
    virtual QBDatabaseTreeEntryPointer copy() const;
    QBDatabaseTreeEntryPointer createErrorDetailsTreeEntry(const QBError& error);

    // Loading. The base has nothing to load.
    virtual bool loadEntriesAsync(bool force);
    bool executeQueryBlock(const QueryBlock& block, const QString& queryIdentifier, const std::shared_ptr<MorrowDBC>& dbc,
                           QBError* error, bool allowPooled = true);

    // Tree maintenance.
    void removeChild(const QBDatabaseTreeEntryPointer& child);
    void cleanup();
    QBDatabaseTreeEntryPointer rootParentNode();
    void setDelegate(const std::weak_ptr<QBDatabaseTreeEntryProtocol>& delegate);
    void setDelegate(const std::weak_ptr<QBDatabaseTreeEntryProtocol>& delegate, bool recursivly);
    void setIsSelected(bool selected, bool recursivly);

    // Notifications.
    virtual void recursivlyProcessNotification(const QBNotification& notification);
    void handleAddObjectNotification(const QBNotification& notification);
    void handleRemoveObjectNotification(const QBNotification& notification);

    // Row behaviour.
    virtual double tableCellHeight() const { return 19; }
    virtual QString tableCellIdentifier() const { return QStringLiteral("MorrowGeneralTableCellView"); }
    // True when the entry filled the cell's texts itself.
    virtual bool prepareCell(QVariantMap* cell) { Q_UNUSED(cell) return false; }
    virtual bool shouldSelectItem() const { return true; }
    virtual bool shouldShowOutlineCell() const { return true; }
    virtual void onDoubleClicked();
    virtual void cmdDown();
    virtual void cmdRight();
    virtual void copyToClipboard();
    virtual bool hasMenu();
    // A new menu owned by the caller; null when the entry has none.
    virtual QMenu* menu(QWidget* parent);
    virtual std::shared_ptr<QBDatabaseTreeSearchScope> searchScope();
    // Null when the entry offers no drag text.
    virtual std::optional<QString> dragDropString() const { return displayName(); }

    // Shared menu items; each belongs to the given parent.
    QAction* refreshMenuItem(QObject* parent);
    // The property of a menu item that needs no session of the server
    // (connecting, disconnecting): performed without asking for a password.
    static constexpr const char* withoutServerProperty = "withoutServer";
    QAction* connectMenuItem(QObject* parent);
    QAction* disconnectMenuItem(QObject* parent);
    QAction* closeConnectionsMenuItem(QObject* parent);
    QAction* newQueryMenuItem(QObject* parent);
    QMenu* importMenuItem(QWidget* parent);
    QMenu* createScriptToOptionsMenu(const QString& title, const QString& tabTitle,
                                     const std::shared_ptr<QBQueryLoader>& queryLoader, QWidget* parent);

    QObject* contextHelper();
    // Asks the context helper to open this table's designer; false without a helper.
    bool alterTableInDesigner();

    // Fields.
    bool isLoadingAsync() const { return m_isLoadingAsync; }
    void setIsLoadingAsync(bool value) { m_isLoadingAsync = value; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value) { m_expanded = value; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool value) { m_isSelected = value; }
    virtual bool canHaveChildren() const { return m_canHaveChildren; }
    void setCanHaveChildren(bool value) { m_canHaveChildren = value; }
    bool isSearchResult() const { return m_isSearchResult; }
    void setIsSearchResult(bool value) { m_isSearchResult = value; }
    // Null: never loaded; empty: loaded and empty.
    virtual const std::optional<QBDatabaseTreeEntryList>& childTreeEntries() const { return m_children; }
    virtual void setChildTreeEntries(const std::optional<QBDatabaseTreeEntryList>& children) { m_children = children; }
    virtual QString displayName() const { return m_displayName; }
    virtual void setDisplayName(const QString& value) { m_displayName = value; }
    virtual QString details() const { return m_details; }
    void setDetails(const QString& value) { m_details = value; }
    QBDatabaseTreeEntryPointer parent() const { return m_parent.lock(); }
    void setParent(const QBDatabaseTreeEntryPointer& parent) { m_parent = parent; }
    virtual QIcon image() const { return m_image; }
    void setImage(const QIcon& image) { m_image = image; }
    // Read from workers too (the query helper asks it for the SSH delegate).
    std::shared_ptr<QBDatabaseTreeEntryProtocol> delegate() const { return weakDelegate().lock(); }
    std::weak_ptr<QBDatabaseTreeEntryProtocol> weakDelegate() const;
    // Read from workers too (a search refresh runs its queries with it)
    // while the main thread may set it: the pointer is read and set under
    // its lock, never torn.
    std::shared_ptr<MorrowDBC> dbc() const
    {
        std::lock_guard lock(m_dbcMutex);
        return m_dbc;
    }
    // Keeps the object it is given.
    virtual void setDbc(const std::shared_ptr<MorrowDBC>& dbc)
    {
        std::lock_guard lock(m_dbcMutex);
        m_dbc = dbc;
    }
    std::shared_ptr<QBDatabaseTreeEntrySearchResult> searchResult() const { return m_searchResult; }
    void setSearchResult(const std::shared_ptr<QBDatabaseTreeEntrySearchResult>& value) { m_searchResult = value; }

    // Hooks run once after construction.
    virtual void customInit() {}
    virtual void customInitNotifications() {}

protected:
    // The loading pattern: at most one load at a time; the loader runs on a
    // worker and its entries (or the error) become the children on the main
    // thread. True when a load runs or was started.
    using ChildLoader = std::function<QBDatabaseTreeEntryList(QBError* error)>;
    // Where a failed load shows its error entry: always in place of the
    // children, or only when no child is shown (children added meanwhile,
    // such as a created object, keep the error out).
    enum class LoadErrorDisplay { ReplaceChildren, OnlyWhenEmpty };
    bool loadChildrenAsync(bool force, ChildLoader loader,
                           std::function<QBDatabaseTreeEntryList(const QBDatabaseTreeEntryList&)> sort = {},
                           LoadErrorDisplay errorDisplay = LoadErrorDisplay::ReplaceChildren);
    // The pool's main road; a seam for entries that run their work elsewhere.
    virtual bool poolExecuteQuery(const QueryBlock& block, const QString& queryIdentifier,
                                  const std::shared_ptr<MorrowDBC>& dbc, QBError* error, bool allowPooled,
                                  const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate);
    // A menu item sent by the action's name along the window's responder
    // chain, to the context helper first when withTarget and there is one.
    QAction* makeResponderChainMenuItem(const QString& title, const QByteArray& action, const QVariant& representedObject,
                                        QObject* parent, bool withTarget = true);
    // A table's Export submenu: an item for each of MorrowTableExport's
    // formats, exporting the table of that path (the path the entry's
    // loaders read); the caller adds its own items after them.
    QMenu* makeTableExportMenu(const QStringList& tablePath, QWidget* parent);
    // A menu item that calls the context helper's handler with the represented
    // object when the tree's routing performs it; unanswered when the helper
    // is not a Helper.
    template <class Helper>
    QAction* makeMenuItem(const QString& title, void (Helper::*handler)(const QVariant&), const QVariant& representedObject,
                          QObject* parent)
    {
        return makeHandlerMenuItem(title, representedObject, parent, dynamic_cast<Helper*>(contextHelper()),
                                   [handler](QObject* helper, const QVariant& sender) {
                                       (static_cast<Helper*>(helper)->*handler)(sender);
                                   });
    }
    QBSemaphore& loadSemaphore();

private:
    static QAction* withoutServer(QAction* item);
    void removeChildOnMainThread(const QBDatabaseTreeEntryPointer& child);
    QAction* makeHandlerMenuItem(const QString& title, const QVariant& representedObject, QObject* parent, QObject* helper,
                                 std::function<void(QObject* helper, const QVariant& sender)> call);

    QObject* m_internalContextHelper = nullptr;
    bool m_isLoadingAsync = false;
    bool m_expanded = false;
    bool m_isSelected = false;
    bool m_canHaveChildren = false;
    bool m_isSearchResult = false;
    std::optional<QBDatabaseTreeEntryList> m_children;
    QString m_displayName;
    QString m_details;
    std::weak_ptr<QBDatabaseTreeEntry> m_parent;
    QIcon m_image;
    mutable std::mutex m_delegateMutex;
    std::weak_ptr<QBDatabaseTreeEntryProtocol> m_delegate;
    mutable std::mutex m_dbcMutex;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<QBDatabaseTreeEntrySearchResult> m_searchResult;
    std::unique_ptr<QBSemaphore> m_loadSemaphore;
};

Q_DECLARE_METATYPE(QBDatabaseTreeEntryPointer)
