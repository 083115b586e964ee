#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <functional>
#include <memory>
#include <optional>

class QBQueryLoader;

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
