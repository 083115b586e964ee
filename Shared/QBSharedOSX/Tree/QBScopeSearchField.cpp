#include "QBScopeSearchField.h"

#include "QBDatabaseTreeModel.h"
#include "QBDatabaseTreeScopePickerViewController.h"
#include "QBDatabaseTreeViewController.h"
#include "MorrowDBCTreeDisplay.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

QBScopeSearchField::QBScopeSearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(250);
    connect(&m_typingPause, &QTimer::timeout, this, &QBScopeSearchField::searchAction);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_typingPause.start();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        m_typingPause.stop();
        Q_EMIT searchAction();
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            return;
        m_typingPause.stop();
        // The emptied field sends its action, which the receiver swallows.
        m_ignoreNextSearch = true;
        Q_EMIT searchAction();
    });
}

#include "moc_QBScopeSearchField.cpp"
