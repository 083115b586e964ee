#include "Query/QBResultMessagesTextView.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

QBResultMessagesTextView::QBResultMessagesTextView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // A server's notice may hold a path or a value with no space in it: it
    // wraps too, never running past the pane's edge.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
}

QBResultMessagesTextView::~QBResultMessagesTextView() = default;

QMenu* QBResultMessagesTextView::menuForEvent(const QPoint& position)
{
    QBLog(QStringLiteral("QBResultMessagesTextView::menuForEvent: entered"));
    QMenu* menu = createStandardContextMenu(position);
    // The line links only select statements: copying or opening them means nothing.
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const QString name = actions.at(i)->objectName();
        if (name == QStringLiteral("link-copy") || name == QStringLiteral("link-open")
            || actions.at(i)->text().contains(QStringLiteral("Link"), Qt::CaseInsensitive))
            menu->removeAction(actions.at(i));
    }
    return menu;
}

void QBResultMessagesTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_QBResultMessagesTextView.cpp"
