#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerDetailsPage.h>

// The Snowflake designer's details page: the third page below the columns,
// which no tab selects and which has nothing to show.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableDetailsViewController : public MorrowDesignerDetailsPage {
public:
    using MorrowDesignerDetailsPage::MorrowDesignerDetailsPage;
};
