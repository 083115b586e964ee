/*
 * Stores the prompt title, which has no setter afterwards.
 */
#include "MorrowFieldDetails.h"

MorrowFieldDetails::MorrowFieldDetails(const QString& title)
    : m_title(title)
{
}
