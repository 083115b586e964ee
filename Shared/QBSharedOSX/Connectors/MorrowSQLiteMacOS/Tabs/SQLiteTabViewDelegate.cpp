/*
 * Defines the delegate's virtual destructor out of line, in one place.
 */
#include "Tabs/SQLiteTabViewDelegate.h"

#include "Document/SQLiteDocument.h"
#include "Tabs/SQLiteDataViewController.h"
#include "Tabs/SQLiteQueryViewController.h"

SQLiteTabViewDelegate::~SQLiteTabViewDelegate() = default;
