/*
 * Defines the delegate's virtual destructor out of line; it has nothing of its own to release.
 */
#include "Tabs/SQLiteDocumentToolbarDelegate.h"

#include "Outline/VerticalCenterTextFieldCell.h"

#include <MorrowHelpers/Controls/Sidebar/SidebarStateManager.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionWindowImages.h>

#include <cmath>

SQLiteDocumentToolbarDelegate::~SQLiteDocumentToolbarDelegate() = default;
