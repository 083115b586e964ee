#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerDetailsPage.h>

// The SQL Server designer's details page: the fourth page below the columns,
// which no tab selects and which has nothing to show.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDetailsViewController : public MorrowDesignerDetailsPage {
public:
    using MorrowDesignerDetailsPage::MorrowDesignerDetailsPage;
};
