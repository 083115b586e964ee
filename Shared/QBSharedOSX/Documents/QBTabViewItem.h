#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class TabModel;
class TabViewController;

// One tab of the strip: its model (the identifier the bar draws from) and
// its view controller, which the item holds until the tab closes.
class QBSHARED_EXPORT QBTabViewItem : public QObject {
    Q_OBJECT

public:
    explicit QBTabViewItem(TabModel* identifier, QObject* parent = nullptr);
    ~QBTabViewItem() override;

    TabModel* identifier() const { return m_identifier; }
    QString label() const;
    TabViewController* tabViewController() const { return m_tabViewController; }
    void setTabViewController(TabViewController* controller) { m_tabViewController = controller; }
    // The widget the tab view shows for the item (its controller's view).
    QWidget* view() const { return m_view; }
    void setView(QWidget* view) { m_view = view; }

private:
    TabModel* m_identifier;
    QPointer<TabViewController> m_tabViewController;
    QPointer<QWidget> m_view;
};
