#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Designer/ConfirmChangesTableModel.h>
#include <MorrowSQLiteMacOS/Designer/PreviewWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QPointer>

#include <memory>


class QPushButton;
class SQLHighligherDelegate;
class QTableView;
class SQLiteChange;

// The sheet that lists the changes a rename forces on views, triggers and
// other tables' foreign keys, each with an apply box and a preview of its
// SQL. OK (1) goes on with the ticked changes, Cancel (0) stops the rename.
class MORROWSQLITEMACOS_EXPORT ConfirmChangesWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit ConfirmChangesWindowController(QWidget* parent = nullptr);
    ~ConfirmChangesWindowController() override;

    const QList<std::shared_ptr<SQLiteChange>>& changes() const { return m_changes; }
    void setChanges(const QList<std::shared_ptr<SQLiteChange>>& changes);
    // The SQL document handed on to the preview for its table and column
    // names; may be absent. Not owned: it outlives its sheets.
    SQLHighligherDelegate* sqlDocument() const { return m_sqlDocument; }
    void setSqlDocument(SQLHighligherDelegate* document) { m_sqlDocument = document; }

    void onAccept();
    void onCancel();
    void onPreview();

    QTableView* changesTableView() const { return m_changesTableView; }
    ConfirmChangesTableModel* changesModel() const { return m_model; }
    QPushButton* previewButton() const { return m_previewButton; }
    PreviewWindowController* previewWindowController() const { return m_previewWindowController; }

private:
    void buildWindow();
    void selectionChanged();

    QList<std::shared_ptr<SQLiteChange>> m_changes;
    SQLHighligherDelegate* m_sqlDocument = nullptr;
    QTableView* m_changesTableView = nullptr;
    ConfirmChangesTableModel* m_model = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPointer<PreviewWindowController> m_previewWindowController;
};
