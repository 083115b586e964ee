/*
 * Runs a table designer as a sheet: the first show builds the designer, adds the button strip over
 * it and only then starts its loads through startDesigner(). Save ends the sheet from the callback
 * handed to save(), Cancel at once.
 */
#include "Designer/MorrowTableDesignerWindow.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QPointer>
#include <QPushButton>

MorrowTableDesignerWindow::MorrowTableDesignerWindow(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
{
    resize(1024, 600);
}

MorrowTableDesignerWindow::~MorrowTableDesignerWindow()
{
    deleteDesigner();
}

void MorrowTableDesignerWindow::deleteDesigner()
{
    delete m_designer;
    // Nulled so that this destructor's call deletes nothing after a subclass's destructor has
    // already made one.
    m_designer = nullptr;
}

void MorrowTableDesignerWindow::showEvent(QShowEvent* event)
{
    windowDidLoad();
    QBWindowController::showEvent(event);
}

void MorrowTableDesignerWindow::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_designer = makeDesigner();
    m_designer->loadViewIfNeeded();
    m_saveButton = installTableDesignerButtonStrip(this, m_designer, [this] { onAccept(); }, [this] { onCancel(); },
                                                   savesOnReturn());
    startDesigner();
}

void MorrowTableDesignerWindow::onAccept()
{
    // The callback may run after the window is gone; the guarded pointer then reads null and
    // nothing is ended.
    QPointer<MorrowTableDesignerWindow> self(this);
    save([self] {
        if (self)
            self->endSheetWithReturnCode(QBModalResponseOK);
    });
}

void MorrowTableDesignerWindow::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowTableDesignerWindow.cpp"
