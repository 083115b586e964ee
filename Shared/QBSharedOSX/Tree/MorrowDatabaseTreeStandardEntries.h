#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QMetaType>

#include <functional>
#include <memory>
#include <optional>

class QBQueryLoader;

// Adds the standard entry classes to the class table the tree state is read with.
void registerStandardTreeEntryClasses(const std::function<void(const QString&, QBDatabaseTreeEntry::Factory)>& add);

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

// A table (connectors also use it for views).
class QBSHARED_EXPORT MorrowDatabaseTreeEntryTable : public QBDatabaseTreeEntry, public QBDatabaseTreeEntryHasSQLObjectTypeProtocol {
public:
    QString className() const override { return QStringLiteral("MorrowDatabaseTreeEntryTable"); }

    const std::optional<QStringList>& tablePath() const { return m_tablePath; }
    void setTablePath(const std::optional<QStringList>& path) { m_tablePath = path; }
    virtual std::optional<QStringList> fullTablePath() const { return m_tablePath; }

    qint32 SQLObjectType() const override { return 2; }
    QStringList SQLObjectPath() const override { return m_tablePath.value_or(QStringList()); }

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

    // Opens a query tab with the user's default query, else the select-from loader, and runs it.
    void runDefaultAction();
    void onDoubleClicked() override { runDefaultAction(); }
    void cmdDown() override { runDefaultAction(); }
    // The connector's select of at most 1000 rows, the loader carrying that
    // limit; listing and formatting the columns when Alt is held.
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFromTree();
    // The loader runDefaultAction hands on; null when the details make none.
    std::shared_ptr<QBQueryLoader> defaultActionQueryLoader();
    QAction* menuItemForRunCustomDefaultQuery(QObject* parent);
    QAction* menuItemForSetDefaultQuery(QObject* parent);
    void copyToClipboard() override;
    // Must be overridden.
    virtual void tableRenamed(const QString& newName);
    void recursivlyProcessNotification(const QBNotification& notification) override;
    void onObjectWasAlteredNotification(const QBNotification& notification);

    // The keyboard modifiers read when the select-from loader is made; a seam for tests.
    static void setModifiersProvider(std::function<Qt::KeyboardModifiers()> provider);

private:
    std::optional<QStringList> m_tablePath;
};

class QBSHARED_EXPORT MorrowDatabaseTreeEntryColumn : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MorrowDatabaseTreeEntryColumn"); }
    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& name) { m_columnName = name; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    void copyToClipboard() override;

private:
    QString m_columnName;
};

// The one child standing in for children that failed to load.
class QBSHARED_EXPORT QBDatabaseTreeEntryErrorDetails : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBDatabaseTreeEntryErrorDetails"); }
    // For an entry rebuilt from a saved tree, the saved description alone (null
    // from a tree saved without one).
    const std::optional<QBError>& errorDetails() const { return m_errorDetails; }
    void setErrorDetails(const QBError& error) { m_errorDetails = error; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    bool canHaveChildren() const override { return false; }
    double tableCellHeight() const override { return 23; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowErrorDetailsTableCellView"); }
    QIcon image() const override;
    bool prepareCell(QVariantMap* cell) override;
    void onDoubleClicked() override;
    QMenu* menu(QWidget* parent) override;

private:
    std::optional<QBError> m_errorDetails;
};

// Formats the SQL of the loader it wraps.
class QBSHARED_EXPORT MorrowDatabaseTreeQueryLoader : public MorrowQueryLoader {
public:
    explicit MorrowDatabaseTreeQueryLoader(const std::shared_ptr<QBQueryLoader>& queryLoader,
                                           const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<QBQueryLoader>& queryLoader() const { return m_queryLoader; }
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    std::shared_ptr<QBQueryLoader> m_queryLoader;
};

// A loader and the title of the tab it opens, riding on one menu item.
class QBSHARED_EXPORT QBDatabaseTreeNewTableQueryLoaderModel {
public:
    std::shared_ptr<QBQueryLoader> queryLoader;
    QString tabTitle;
};

Q_DECLARE_METATYPE(std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>)
Q_DECLARE_METATYPE(std::shared_ptr<QBQueryLoader>)
