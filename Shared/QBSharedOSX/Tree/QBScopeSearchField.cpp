/*
 * Turns edits of the line edit into searchAction. Typing restarts a 250 ms single-shot timer and
 * Return stops it, so a burst of keystrokes ends in one action. Each path sets the searchWasAsked
 * flag before it emits, because directly connected slots read it during the emission.
 */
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
    connect(&m_typingPause, &QTimer::timeout, this, [this] {
        m_searchWasAsked = false;
        Q_EMIT searchAction();
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_typingPause.start();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        m_typingPause.stop();
        m_searchWasAsked = true;
        Q_EMIT searchAction();
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            return;
        // A pause still running would otherwise emit a second searchAction for the emptied text,
        // after the ignore flag may already have been cleared.
        m_typingPause.stop();
        // The emptied field sends its action, which the receiver swallows.
        m_ignoreNextSearch = true;
        m_searchWasAsked = false;
        setUnfinishedNote(QString());
        Q_EMIT searchAction();
    });
}

void QBScopeSearchField::setUnfinishedNote(const QString& note)
{
    if (note == m_unfinishedNote)
        return;
    m_unfinishedNote = note;
    QFont shown = font();
    shown.setItalic(!note.isEmpty());
    setFont(shown);
    QPalette colours = palette();
    // Both colours come from the application's palette, because the field's own may still hold the
    // placeholder colour set by an earlier note.
    colours.setColor(QPalette::Text, note.isEmpty() ? QApplication::palette(this).color(QPalette::Text)
                                                    : QApplication::palette(this).color(QPalette::PlaceholderText));
    setPalette(colours);
    setToolTip(note);
}

#include "moc_QBScopeSearchField.cpp"
