#include "MorrowDatabaseClientDelegate.h"

MorrowDatabaseClientDelegate::~MorrowDatabaseClientDelegate() = default;
