/*
 * Defines the interface's destructor out of line, which keeps its vtable in this library.
 */
#include "MorrowSQLiteDocumentController.h"

MorrowSQLiteDocumentController::~MorrowSQLiteDocumentController() = default;
