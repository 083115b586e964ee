/*
 * Adapts the Schema and DDL controllers to SQLiteDocumentTabPane, so that the tab view can drive
 * them without knowing their classes. One template forwards the pane calls to the controller it
 * wraps, and the registration function installs a factory for each tab. Registration has to come
 * before a tab view loads, because the view makes its panes at that point.
 */
#include "SQLiteSchemaTabPanes.h"

#include "Document/SQLiteDocument.h"
#include "SchemaTab/SQLiteStuctureViewController.h"
#include "SchemaTab/SQLiteTableDetailsTabViewController.h"
#include "Tabs/SQLiteDocumentTabPane.h"

#include <QPointer>

namespace {

// A tab controller of SchemaTab/ seen through the tab view's pane interface.
template <class Controller>
class SchemaTabPane : public SQLiteDocumentTabPane {
public:
    SchemaTabPane()
        : m_controller(new Controller())
    {
    }
    ~SchemaTabPane() override
    {
        // The tab view owns the widget once it took it.
        if (m_controller && !m_controller->parent())
            delete m_controller.data();
    }
    QWidget* view() override { return m_controller; }
    void setDocument(SQLiteDocument* document) override
    {
        if (m_controller)
            m_controller->setDocument(document);
    }
    std::shared_ptr<SQLiteTable> table() const override { return m_controller ? m_controller->table() : nullptr; }
    void setTable(const std::shared_ptr<SQLiteTable>& table) override
    {
        if (m_controller)
            m_controller->setTable(table);
    }
    void reloadData() override
    {
        if (m_controller)
            m_controller->reloadData();
    }
    void restoredFromVersions() override
    {
        if (m_controller)
            m_controller->restoredFromVersions();
    }

private:
    // Becomes null when a parent widget deletes the controller first. The null checks above rely
    // on this, and it keeps the destructor from deleting the controller twice.
    QPointer<Controller> m_controller;
};

} // namespace

void registerSQLiteSchemaTabPanes()
{
    SQLiteDocumentTabPane::setSchemaTabFactory([] { return std::make_unique<SchemaTabPane<SQLiteTableDetailsTabViewController>>(); });
    SQLiteDocumentTabPane::setDDLTabFactory([] { return std::make_unique<SchemaTabPane<SQLiteStuctureViewController>>(); });
}
