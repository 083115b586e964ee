#include "NoSQL/SortEntryModel.h"

SortEntryModel::SortEntryModel(const QString& columnName, bool isAscending)
    : m_columnName(columnName)
    , m_isAscending(isAscending)
{
}

SortEntryModel::~SortEntryModel() = default;

void SortEntryModel::setColumnName(const QString& value)
{
    if (m_columnName == value)
        return;
    Q_EMIT aboutToChange();
    m_columnName = value;
    Q_EMIT changed();
}

void SortEntryModel::setAscending(bool value)
{
    if (m_isAscending == value)
        return;
    Q_EMIT aboutToChange();
    m_isAscending = value;
    Q_EMIT changed();
}

#include "moc_SortEntryModel.cpp"
