/*
 * Takes over the field names and rows by move; the row stream starts null.
 */
#include "QBImportFieldsAndData.h"

QBImportFieldsAndData::QBImportFieldsAndData(QStringList fields, QList<QVariantList> data)
    : m_fields(std::move(fields))
    , m_data(std::move(data))
{
}
