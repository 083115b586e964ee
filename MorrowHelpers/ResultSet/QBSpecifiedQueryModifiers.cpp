/*
 * Takes both lists by value and moves them into the members, so a caller passing temporaries
 * copies no list; the values are stored unchecked.
 */
#include "QBSpecifiedQueryModifiers.h"

QBSpecifiedQueryModifiers::QBSpecifiedQueryModifiers(QList<QBSortDescriptor> sortDescriptors,
                                                     QList<double> userSpecifiedColumnWidths, double horizontalOffset,
                                                     QBRange insertionRange)
    : m_userSpecifiedSortDescriptors(std::move(sortDescriptors))
    , m_userSpecifiedColumnWidths(std::move(userSpecifiedColumnWidths))
    , m_userInsertionRange(insertionRange)
    , m_horizontalOffset(horizontalOffset)
{
}
