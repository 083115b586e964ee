#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowTabbedTableDesignerViewController;
class QPushButton;

// The sheet of a tabbed table designer: the designer above Cancel and Save,
// made and started at the first show. What Save checks, previews and runs
// is the connector's; the sheet ends with 1 once the statements were
// applied. The connector's window says which designer it shows, how it
// starts and how it saves.
class QBSHARED_EXPORT MorrowTableDesignerWindow : public QBWindowController {
    Q_OBJECT

public:
    ~MorrowTableDesignerWindow() override;

    // Builds the designer and starts its loads; the first show calls it.
    void windowDidLoad();
    void onAccept();
    void onCancel();

    const QStringList& tablePath() const { return m_tablePath; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    QPushButton* saveButton() const { return m_saveButton; }

protected:
    MorrowTableDesignerWindow(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, QWidget* parent);

    // The designer over the table, its connection and delegate set; the
    // window owns it.
    virtual MorrowTabbedTableDesignerViewController* makeDesigner() = 0;
    // The pages hold the connector's changes as their delegate: a window
    // whose changes are its own deletes the designer first, from its destructor.
    void deleteDesigner();
    // Once the designer and its buttons are in place: its loads started.
    virtual void startDesigner() = 0;
    // Save: checks the design and shows its statements; runs applied once
    // they ran.
    virtual void save(std::function<void()> applied) = 0;
    // Whether Return presses Save, the sheet's default button; asked once,
    // as the buttons are made. A sheet answering false has no default button.
    virtual bool savesOnReturn() const { return true; }
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    MorrowTabbedTableDesignerViewController* m_designer = nullptr;
    QPushButton* m_saveButton = nullptr;
    bool m_loaded = false;
};
