#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <functional>
#include <memory>

// The root of one connection's tree. Connectors subclass it.
class QBSHARED_EXPORT MorrowDatabaseTreeEntryServerRoot : public QBDatabaseTreeEntry, public MorrowDatabaseTreeRefreshable {
public:
    MorrowDatabaseTreeEntryServerRoot();
    ~MorrowDatabaseTreeEntryServerRoot() override;
    QString className() const override { return QStringLiteral("MorrowDatabaseTreeEntryServerRoot"); }

    // A search copy whose children are the given entries; it never reloads.
    virtual void initWithSearchResults(const QBDatabaseTreeEntryList& entries);
    // The database names last loaded. Must be overridden.
    virtual QStringList allDatabaseNames() const;
    // A root read from the saved tree reloads again.
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    void customInitNotifications() override;
    // Fresh details from the saved connection and a forced reload, when the change names this root's connection.
    void onDatabaseConnectionHasBeenModified(const QBNotification& notification);

    // Finds fresh details for a saved connection id: the window document's
    // saved or sample connection of that id unless a resolver is set.
    using RecentConnectionResolver = std::function<std::shared_ptr<MorrowDBC>(const QString& connectionId)>;
    static void setRecentConnectionResolver(RecentConnectionResolver resolver);
    static std::shared_ptr<MorrowDBC> resolveRecentConnection(const QString& connectionId);
    // "<application identifier>.connectionHasChanged".
    static QString connectionHasChangedNotificationName();
    // The search scope of this root's connection: it takes the objects of
    // details with the same connection id. Named by that id, which the
    // search's title looks up.
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

protected:
    // The parts of a server root's menu that differ between connectors.
    struct ServerMenuItems {
        bool newQuery = true;
        // Only where the connection may write.
        bool createDatabase = true;
        // The connector's own items after "Create database...", ending with their separator.
        std::function<void(QMenu* menu)> extra;
        bool refresh = true;
    };
    // "New query", the connect, disconnect and close-connections items,
    // "Create database...", the connector's items and "Refresh"; items whose
    // action nothing answers stay, disabled.
    QMenu* serverMenu(QWidget* parent, const ServerMenuItems& items);

    // The database picker's copy (QBDatabaseTreeSearchCopy::pickerCopy): a
    // new root of the connector's class holding the nodes, which never reloads.
    template <class Root>
    QBDatabaseTreeEntryPointer pickerCopyWithNodes(const QBDatabaseTreeEntryList& nodes) const
    {
        const std::shared_ptr<Root> made = QBDatabaseTreeEntry::create<Root>();
        QBDatabaseTreeSearchCopy::pickerCopy(*this, [&made] { return made; }, nodes);
        static_cast<MorrowDatabaseTreeEntryServerRoot&>(*made).setCanRefresh(false);
        return made;
    }

private:
    std::vector<QBNotificationObservation> m_observations;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_connectionSearchScope;
};
