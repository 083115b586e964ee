/*
 * Shows a table's CREATE text in a read-only, fixed-pitch editor that does not wrap lines. Setting
 * a table only stores it, so the text changes at the next reloadData.
 */
#include "Tabs/SQLiteDDLTextPane.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>

#include <QPlainTextEdit>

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
    // Without a table the old text is cleared.
    m_view->setPlainText(m_table ? m_table->origionalSQL() : QString());
}
