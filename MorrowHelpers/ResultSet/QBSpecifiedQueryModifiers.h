#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBRange.h>
#include <QBCore/Platform/QBSortDescriptor.h>

#include <QList>

#include <memory>

// What the user set in a result grid (sort, column widths, scroll position and
// where the sort clause goes in the query), carried across a re-run of the
// grid's query. Shared by reference between the result holder, its sets and
// the grid; nobody changes it once the run is queued.
class MORROWHELPERS_EXPORT QBSpecifiedQueryModifiers {
public:
    QBSpecifiedQueryModifiers(QList<QBSortDescriptor> sortDescriptors, QList<double> userSpecifiedColumnWidths,
                              double horizontalOffset, QBRange insertionRange);
    QBSpecifiedQueryModifiers() = delete;

    QList<QBSortDescriptor> userSpecifiedSortDescriptors() const { return m_userSpecifiedSortDescriptors; }
    void setUserSpecifiedSortDescriptors(const QList<QBSortDescriptor>& value) { m_userSpecifiedSortDescriptors = value; }
    QList<double> userSpecifiedColumnWidths() const { return m_userSpecifiedColumnWidths; }
    void setUserSpecifiedColumnWidths(const QList<double>& value) { m_userSpecifiedColumnWidths = value; }
    QBRange userInsertionRange() const { return m_userInsertionRange; }
    void setUserInsertionRange(QBRange value) { m_userInsertionRange = value; }
    double horizontalOffset() const { return m_horizontalOffset; }
    void setHorizontalOffset(double value) { m_horizontalOffset = value; }

private:
    QList<QBSortDescriptor> m_userSpecifiedSortDescriptors;
    QList<double> m_userSpecifiedColumnWidths;
    QBRange m_userInsertionRange;
    double m_horizontalOffset;
};

using QBSpecifiedQueryModifiersPtr = std::shared_ptr<QBSpecifiedQueryModifiers>;
