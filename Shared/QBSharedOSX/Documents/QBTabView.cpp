/*
 * Keeps the items in tab order beside the stack that holds their views. The two are matched by
 * widget, not by index, so a move reorders the list alone. A view enters the stack only in
 * addTabViewItem, so it has to be set on the item before that. Removing an item deletes neither
 * the item nor its view.
 */
#include "QBTabView.h"

#include "Documents/QBTabViewItem.h"
#include "Tabs/TabViewController.h"
#include <QBCore/Logging/QBLogHelper.h>

namespace {

QString describe(const QBTabViewItem* item)
{
    if (!item)
        return QStringLiteral("(null) (<nil tabViewItem>)");
    return QStringLiteral("%1 (%2)").arg(QStringLiteral("0x%1").arg(quintptr(item), 0, 16), item->label());
}

} // namespace

QBTabView::QBTabView(QWidget* parent)
    : QStackedWidget(parent)
{
}

QBTabView::~QBTabView() = default;

int QBTabView::indexOfTabViewItem(const QBTabViewItem* item) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) == item)
            return i;
    }
    return -1;
}

QBTabViewItem* QBTabView::selectedTabViewItem() const
{
    QWidget* shown = currentWidget();
    for (QBTabViewItem* item : m_items) {
        // An empty stack has no current widget; without the check on shown, an item without a view
        // would match it.
        if (shown && item->view() == shown)
            return item;
    }
    return nullptr;
}

void QBTabView::addTabViewItem(QBTabViewItem* item)
{
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    if (item->view())
        addWidget(item->view());
}

void QBTabView::removeTabViewItem(QBTabViewItem* item)
{
    QBLog(QStringLiteral("removeTabViewItem (start): %1").arg(describe(item)));
    // removeOne comes before the view test, so an item without a view still leaves the list, and
    // an item not listed leaves the stack alone.
    if (item && m_items.removeOne(item) && item->view())
        removeWidget(item->view());
    QBLog(QStringLiteral("removeTabViewItem (finished): %1").arg(describe(item)));
}

void QBTabView::selectTabViewItem(QBTabViewItem* item)
{
    QBLog(QStringLiteral("selectTabViewItem (start): %1").arg(describe(item)));
    const int index = indexOfTabViewItem(item);
    QBLog(QStringLiteral("selectTabViewItem index is %1")
              .arg(index < 0 ? QStringLiteral("<Not found>") : QString::number(index)));
    if (index >= 0 && item->view())
        setCurrentWidget(item->view());
    QBLog(QStringLiteral("selectTabViewItem (finished): %1").arg(describe(item)));
}

void QBTabView::moveTabViewItem(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_items.size() || to >= m_items.size())
        return;
    // The second index is the final position: moving 0 to 2 turns A, B, C into B, C, A.
    m_items.move(from, to);
}

#include "moc_QBTabView.cpp"
