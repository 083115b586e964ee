/*
 * Hosts the rename form in a small dialog and turns the form's two delegate calls into the end of
 * the sheet. Cancelling ends it with the Cancel code and leaves the stored name alone; accepting
 * stores the name and ends it with OK.
 */
#include "Operations/SQLiteRenameTableWindowController.h"

#include "Operations/SQLiteRenameTableView.h"

#include <QVBoxLayout>

SQLiteRenameTableWindowController::SQLiteRenameTableWindowController(const QString& tableName,
                                                                     const QString& displayText, QWidget* parent)
    : QBWindowController(parent)
    , m_userEnteredTableName(tableName)
    , m_view(new SQLiteRenameTableView(tableName, displayText, this, this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(displayText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // 450 by 132 points, grown when the style's fonts need more.
    resize(QSize(450, 132).expandedTo(sizeHint()));
}

SQLiteRenameTableWindowController::~SQLiteRenameTableWindowController() = default;

void SQLiteRenameTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void SQLiteRenameTableWindowController::onAcceptWithTableName(const QString& tableName)
{
    // Stored before the sheet ends, so that code run by its ending already finds the new name.
    m_userEnteredTableName = tableName;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_SQLiteRenameTableWindowController.cpp"
