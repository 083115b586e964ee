#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>

class QBTextView;
class SQLHighlighter;
class SQLiteDocument;
class SQLiteTableTrigger;

// The sheet that edits one trigger's CREATE TRIGGER text; the trigger's name
// is read back from the text on accept.
class MORROWSQLITEMACOS_EXPORT SQLiteTriggerWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit SQLiteTriggerWindowController(QWidget* parent = nullptr);
    ~SQLiteTriggerWindowController() override;

    // The editor's completion and the highlighter's names come from it.
    void setDocument(SQLiteDocument* document);
    SQLiteDocument* document() const { return m_document; }
    // The editor receives its text on the next turn of the main queue.
    void setTrigger(const std::shared_ptr<SQLiteTableTrigger>& trigger);
    const std::shared_ptr<SQLiteTableTrigger>& trigger() const { return m_trigger; }

    void onAccept();
    void onCancel();
    void applicationPreferencesChanged();

    QBTextView* triggerQueryTextView() const { return m_triggerQueryTextView; }
    SQLHighlighter* highlighter() const { return m_highlighter.get(); }

private:
    void windowDidLoad();

    QBTextView* m_triggerQueryTextView = nullptr;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    std::shared_ptr<SQLiteTableTrigger> m_trigger;
    QPointer<SQLiteDocument> m_document;
    quint64 m_preferencesObserver = 0;
};
