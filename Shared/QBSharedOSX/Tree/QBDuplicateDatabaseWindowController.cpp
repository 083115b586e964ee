/*
 * Puts the duplicate-database form in a dialog window and keeps its answer. The controller is the
 * form's delegate: accepting copies name and flag into its members and ends the sheet with the OK
 * code, while cancelling ends it with the cancel code and leaves the members as they were.
 */
#include "QBDuplicateDatabaseWindowController.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/QBDuplicateDatabaseView.h>

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

QBDuplicateDatabaseWindowController::QBDuplicateDatabaseWindowController(const QString& sourceDatabaseName, QWidget* parent)
    : QBWindowController(parent)
    , m_userEnteredDatabaseName(sourceDatabaseName + QStringLiteral("_copy"))
    , m_view(new QBDuplicateDatabaseView(sourceDatabaseName, this, this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(tr("Duplicate Database"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(400, 160);
    resize(sizeHint().expandedTo(QSize(400, 160)));
}

QBDuplicateDatabaseWindowController::~QBDuplicateDatabaseWindowController() = default;

void QBDuplicateDatabaseWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void QBDuplicateDatabaseWindowController::onAccept(const QString& databaseName, bool includeData)
{
    // Both values are stored before the sheet ends, so code reacting to the return code already
    // reads the new ones.
    m_userEnteredDatabaseName = databaseName;
    m_includeData = includeData;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_QBDuplicateDatabaseWindowController.cpp"

void QBDuplicateDatabaseWindowController::setNotice(const QString& text)
{
    m_view->setNotice(text);
    // The notice changes the size hint, so the window is sized again, with 400 by 160 as the
    // floor.
    resize(sizeHint().expandedTo(QSize(400, 160)));
}
