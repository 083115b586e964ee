#pragma once

#include "MorrowSQLiteMacOSExport.h"

// Makes the document's tab view host the Schema tab (the column, index,
// trigger and foreign-key designers) and the DDL tab of SchemaTab/.
MORROWSQLITEMACOS_EXPORT void registerSQLiteSchemaTabPanes();
