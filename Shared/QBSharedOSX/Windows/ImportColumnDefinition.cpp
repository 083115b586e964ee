/*
 * Makes a new column with this one's type and definition text; inherited fields are not set here.
 */
#include "Windows/ImportColumnDefinition.h"

std::shared_ptr<MorrowTableColumnModel> ImportColumnDefinition::makeInstance() const
{
    auto copy = std::make_shared<ImportColumnDefinition>();
    copy->m_dataType = m_dataType;
    copy->m_definition = m_definition;
    return copy;
}
