/*
 * Fills a four-column grid with the columns of the table last given to the pane. setTable() merely
 * stores the table, so the screen stays as it was until reloadData() empties the grid and rebuilds
 * it from m_table. Ordinary columns come first and generated ones are appended after them. The
 * pane creates its widget without a parent and leaves its deletion to whichever parent adopts it.
 */
#include "Tabs/SQLiteSchemaSummaryPane.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

class SQLiteSchemaSummaryPane::View : public QWidget {
public:
    View()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        title = new QLabel(this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // Starts without rows, since reloadData() sets the count. The order of the headers must
        // match the column indexes 0 to 3 that reloadData() writes to.
        columns = new QTableWidget(0, 4, this);
        columns->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Nulls"),
                                            QStringLiteral("Primary key")});
        columns->verticalHeader()->setVisible(false);
        columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
        columns->setSelectionBehavior(QAbstractItemView::SelectRows);
        columns->horizontalHeader()->setStretchLastSection(true);
        columns->setColumnWidth(0, 220);
        columns->setColumnWidth(1, 160);
        columns->setColumnWidth(2, 110);
        layout->addWidget(title);
        layout->addWidget(columns, 1);
    }
    QLabel* title;
    QTableWidget* columns;
};

SQLiteSchemaSummaryPane::SQLiteSchemaSummaryPane()
    : m_view(new View)
{
}

SQLiteSchemaSummaryPane::~SQLiteSchemaSummaryPane()
{
    // The tab view owns the widget once it took it.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget* SQLiteSchemaSummaryPane::view()
{
    return m_view;
}

void SQLiteSchemaSummaryPane::reloadData()
{
    // Dropping to zero rows deletes the old items, so neither the case without a table nor a
    // shorter table leaves stale rows behind.
    m_view->columns->setRowCount(0);
    if (!m_table) {
        m_view->title->setText(QStringLiteral("Select a table or view to see its columns."));
        return;
    }
    m_view->title->setText(m_table->displayName());
    const auto& columns = m_table->columns();
    m_view->columns->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        const auto& column = columns.at(row);
        // Only the type name is lowercased, and the length is added as it stands: VARCHAR with
        // length 20 shows as "varchar(20)", and a column without a type as "unknown".
        QString type = column->dataType().isEmpty() ? QStringLiteral("unknown") : column->dataType().toLower();
        if (!column->dataTypeLength().isEmpty())
            type += QStringLiteral("(%1)").arg(column->dataTypeLength());
        m_view->columns->setItem(row, 0, new QTableWidgetItem(column->name()));
        m_view->columns->setItem(row, 1, new QTableWidgetItem(type));
        m_view->columns->setItem(row, 2, new QTableWidgetItem(column->allowsNulls() ? QStringLiteral("allows nulls")
                                                                                     : QStringLiteral("not null")));
        m_view->columns->setItem(row, 3, new QTableWidgetItem(column->isPrimaryKey() ? QStringLiteral("PK") : QString()));
    }
    // Generated columns, which SQLite computes: listed after the stored ones, marked.
    for (const SQLiteGeneratedColumn& generated : m_table->generatedColumns()) {
        // Nameless entries take no row, which is why the next row comes from rowCount() and not
        // from a loop index: after 3 ordinary columns, the first named generated one lands in row
        // 3.
        if (generated.name.isEmpty())
            continue;
        const int row = m_view->columns->rowCount();
        m_view->columns->setRowCount(row + 1);
        m_view->columns->setItem(row, 0, new QTableWidgetItem(generated.name));
        m_view->columns->setItem(row, 1, new QTableWidgetItem(generated.stored ? QStringLiteral("generated (stored)")
                                                                              : QStringLiteral("generated (virtual)")));
        m_view->columns->setItem(row, 2, new QTableWidgetItem(QStringLiteral("read-only")));
        m_view->columns->setItem(row, 3, new QTableWidgetItem(QString()));
        // The grid has no cell for the definition, so it can be read by hovering over the name.
        m_view->columns->item(row, 0)->setToolTip(generated.definition);
    }
}
