#include "QBDatabaseTreeViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QFileInfo>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kListTables = QStringLiteral("DatabaseTree_ListTables");
const QString kColumnsInTable = QStringLiteral("DatabaseTree_ColumnsInTable");

// The table name is filled in as a quoted literal by the connector's escaper,
// in one pass, so a name never adds SQL or another placeholder.
std::optional<QString> columnsQuery(const QString& text, const QString& table, const MorrowEscapingProtocol& escaper,
                                    QBError* error)
{
    return MorrowQueryTemplate::fill(text, {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)}},
                                     escaper, error);
}

} // namespace

QBDatabaseTreeViewController::QBDatabaseTreeViewController(QWidget* parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
{
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(2);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
}

QBDatabaseTreeViewController::~QBDatabaseTreeViewController() = default;

QString QBDatabaseTreeViewController::titleForConnection(const MorrowDBC& dbc)
{
    if (const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(&dbc); file && file->actualURL().isLocalFile())
        return QFileInfo(file->actualURL().toLocalFile()).fileName();
    if (!dbc.alias().isEmpty())
        return dbc.alias();
    return dbc.description();
}

QList<std::shared_ptr<MorrowDBC>> QBDatabaseTreeViewController::connections() const
{
    return m_connections;
}

QList<QUrl> QBDatabaseTreeViewController::connectionFileURLs() const
{
    QList<QUrl> urls;
    for (const std::shared_ptr<MorrowDBC>& dbc : m_connections) {
        if (const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(dbc.get()))
            urls.append(file->actualURL());
    }
    return urls;
}

void QBDatabaseTreeViewController::initializeWithConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return;
    m_connections.append(dbc);
    auto* root = new QTreeWidgetItem(m_tree, {titleForConnection(*dbc)});
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setToolTip(0, dbc->description());
    root->setExpanded(true);

    std::weak_ptr<int> alive = m_lifetime;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([this, alive, dbc, root] {
        QString errorMessage;
        QList<Table> tables = loadTables(dbc, &errorMessage);
        fc_executeOnMainThread([this, alive, dbc, root, tables = std::move(tables), errorMessage] {
            // Roots go only with the panel itself.
            if (alive.expired())
                return;
            showTables(root, tables, errorMessage);
            Q_EMIT connectionLoaded(dbc);
        });
    });
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeViewController::connectionDetailsForSelectedEntry() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    while (item && item->parent())
        item = item->parent();
    const int index = item ? m_tree->indexOfTopLevelItem(item) : -1;
    return index >= 0 ? m_connections.value(index) : nullptr;
}

QList<QBDatabaseTreeViewController::Table> QBDatabaseTreeViewController::loadTables(const std::shared_ptr<MorrowDBC>& dbc,
                                                                                     QString* errorMessage)
{
    QList<Table> tables;
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc->queryLoader();
    const std::optional<QString> listTables = queries ? queries->queryByTitle(kListTables) : std::nullopt;
    const std::optional<QString> listColumns = queries ? queries->queryByTitle(kColumnsInTable) : std::nullopt;
    if (!listTables) {
        *errorMessage = QObject::tr("This connection cannot list its tables.");
        return tables;
    }
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(*listTables, blockError);
            while (cursor && cursor->next(blockError))
                tables.append(Table{cursor->stringForColumnIndex(0).value_or(QString()), {}});
            if (!listColumns || (blockError && !blockError->isNull()))
                return;
            const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
            for (Table& table : tables) {
                const std::optional<QString> query =
                    escaper ? columnsQuery(*listColumns, table.name, *escaper, blockError) : std::nullopt;
                if (!query)
                    return;
                std::shared_ptr<DatabaseResultSet> columns = client->executeQuery(*query, blockError);
                while (columns && columns->next(blockError)) {
                    table.columns.append(Column{columns->stringForColumnIndex(0).value_or(QString()),
                                                columns->stringForColumnIndex(1).value_or(QString()),
                                                columns->stringForColumnIndex(3).value_or(QString()) != u"0"});
                }
            }
        },
        QStringLiteral("QBDatabaseTreeViewController:loadTables"), dbc, &error);
    if (!error.isNull())
        *errorMessage = error.localizedDescription();
    return tables;
}

void QBDatabaseTreeViewController::showTables(QTreeWidgetItem* root, const QList<Table>& tables, const QString& errorMessage)
{
    if (!errorMessage.isEmpty()) {
        auto* item = new QTreeWidgetItem(root, {errorMessage});
        item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        return;
    }
    auto* group = new QTreeWidgetItem(root, {tr("Tables"), QString::number(tables.size())});
    group->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    group->setForeground(1, palette().brush(QPalette::PlaceholderText));
    group->setExpanded(true);
    for (const Table& table : tables) {
        auto* item = new QTreeWidgetItem(group, {table.name});
        item->setToolTip(0, tr("%n column(s)", nullptr, int(table.columns.size())));
        for (const Column& column : table.columns) {
            auto* child = new QTreeWidgetItem(item, {column.name, column.isPrimaryKey ? column.type + tr(", key") : column.type});
            child->setForeground(1, palette().brush(QPalette::PlaceholderText));
        }
    }
    if (!tables.isEmpty() && group->childCount() > 0)
        group->child(0)->setExpanded(true);
}
