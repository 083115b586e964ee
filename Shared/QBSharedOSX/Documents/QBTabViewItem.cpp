#include "QBTabViewItem.h"

#include "Documents/TabModel.h"
#include "Documents/TabViewController.h"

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
