/*
 * Makes the model its child, so the item deletes it, and reads the label from it on each call.
 */
#include "QBTabViewItem.h"

#include "Tabs/TabModel.h"
#include "Tabs/TabViewController.h"

QBTabViewItem::QBTabViewItem(TabModel* identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{
    m_identifier->setParent(this);
}

QBTabViewItem::~QBTabViewItem() = default;

QString QBTabViewItem::label() const
{
    return m_identifier->title();
}

#include "moc_QBTabViewItem.cpp"
