#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QStackedWidget>

class QBTabViewItem;

// The tab strip's tab view: one item per tab in tab order, each showing its
// view in the stack. Removing and selecting items are logged, as the close
// and switch paths are where tabs have gone missing before.
class QBSHARED_EXPORT QBTabView : public QStackedWidget {
    Q_OBJECT

public:
    explicit QBTabView(QWidget* parent = nullptr);
    ~QBTabView() override;

    const QList<QBTabViewItem*>& tabViewItems() const { return m_items; }
    int numberOfTabViewItems() const { return int(m_items.size()); }
    // -1 when the item is not in this view.
    int indexOfTabViewItem(const QBTabViewItem* item) const;
    // The item whose view is shown; null when none is.
    QBTabViewItem* selectedTabViewItem() const;

    void addTabViewItem(QBTabViewItem* item);
    void removeTabViewItem(QBTabViewItem* item);
    // Shows the item's view; an item not in this view changes nothing.
    void selectTabViewItem(QBTabViewItem* item);
    // Keeps the items in the order of a bar whose tab moved.
    void moveTabViewItem(int from, int to);

private:
    QList<QBTabViewItem*> m_items;
};
