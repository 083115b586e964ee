#include "SQLiteDocumentTabPane.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

SQLiteDocumentTabPane::Factory& schemaFactory()
{
    static SQLiteDocumentTabPane::Factory factory;
    return factory;
}

SQLiteDocumentTabPane::Factory& ddlFactory()
{
    static SQLiteDocumentTabPane::Factory factory;
    return factory;
}

} // namespace

SQLiteDocumentTabPane::~SQLiteDocumentTabPane() = default;

void SQLiteDocumentTabPane::setSchemaTabFactory(Factory factory)
{
    schemaFactory() = std::move(factory);
}

void SQLiteDocumentTabPane::setDDLTabFactory(Factory factory)
{
    ddlFactory() = std::move(factory);
}

std::unique_ptr<SQLiteDocumentTabPane> SQLiteDocumentTabPane::makeSchemaTab()
{
    if (schemaFactory())
        if (auto pane = schemaFactory()())
            return pane;
    return std::make_unique<SQLiteSchemaSummaryPane>();
}

std::unique_ptr<SQLiteDocumentTabPane> SQLiteDocumentTabPane::makeDDLTab()
{
    if (ddlFactory())
        if (auto pane = ddlFactory()())
            return pane;
    return std::make_unique<SQLiteDDLTextPane>();
}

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
        QString type = column->dataType().isEmpty() ? QStringLiteral("unknown") : column->dataType().toLower();
        if (!column->dataTypeLength().isEmpty())
            type += QStringLiteral("(%1)").arg(column->dataTypeLength());
        m_view->columns->setItem(row, 0, new QTableWidgetItem(column->name()));
        m_view->columns->setItem(row, 1, new QTableWidgetItem(type));
        m_view->columns->setItem(row, 2, new QTableWidgetItem(column->allowsNulls() ? QStringLiteral("allows nulls")
                                                                                     : QStringLiteral("not null")));
        m_view->columns->setItem(row, 3, new QTableWidgetItem(column->isPrimaryKey() ? QStringLiteral("PK") : QString()));
    }
}

class SQLiteDDLTextPane::View : public QPlainTextEdit {
public:
    View()
    {
        setReadOnly(true);
        setFont(QBFont::fixedPitchFont());
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
};

SQLiteDDLTextPane::SQLiteDDLTextPane()
    : m_view(new View)
{
}

SQLiteDDLTextPane::~SQLiteDDLTextPane()
{
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget* SQLiteDDLTextPane::view()
{
    return m_view;
}

void SQLiteDDLTextPane::reloadData()
{
    ++m_reloadCount;
    m_view->setPlainText(m_table ? m_table->origionalSQL() : QString());
}
