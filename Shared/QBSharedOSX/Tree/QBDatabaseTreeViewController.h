#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>

class MorrowDBC;
class QTreeWidget;
class QTreeWidgetItem;

// The database tree panel of a main window: one root per opened connection,
// its tables below it and their columns below them, read through the
// connection pool on a worker with the connector's catalogue queries.
class QBSHARED_EXPORT QBDatabaseTreeViewController : public QWidget {
    Q_OBJECT

public:
    struct Column {
        QString name;
        QString type;
        bool isPrimaryKey = false;
    };
    struct Table {
        QString name;
        QList<Column> columns;
    };

    explicit QBDatabaseTreeViewController(QWidget* parent = nullptr);
    ~QBDatabaseTreeViewController() override;

    // Adds a root for the connection and starts loading its tables.
    void initializeWithConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<MorrowDBC>> connections() const;
    // The connection of the root above the selected entry; null without a selection.
    std::shared_ptr<MorrowDBC> connectionDetailsForSelectedEntry() const;
    // The user's file behind each file-based connection.
    QList<QUrl> connectionFileURLs() const;
    // The root's title: the file's name for a file-based connection, else
    // its alias, else its description.
    static QString titleForConnection(const MorrowDBC& dbc);
    // Lists the tables and their columns on the calling thread (a worker).
    static QList<Table> loadTables(const std::shared_ptr<MorrowDBC>& dbc, QString* errorMessage);

    QTreeWidget* outlineView() const { return m_tree; }

Q_SIGNALS:
    // The first listing of a connection arrived (or failed, with its message shown).
    void connectionLoaded(const std::shared_ptr<MorrowDBC>& dbc);

private:
    void showTables(QTreeWidgetItem* root, const QList<Table>& tables, const QString& errorMessage);

    QTreeWidget* m_tree;
    QList<std::shared_ptr<MorrowDBC>> m_connections;
    // Tells workers' results whether the panel still exists.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
