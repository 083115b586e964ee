/*
 * The sheet's window title comes from the options handed to open, and its layout answers one fixed
 * margin.
 */
#include "CleanSheet.h"

CleanSheetDelegate::~CleanSheetDelegate() = default;

int CleanSheetLayout::margin() const
{
    return 8;
}

void CleanSheet::open(const CleanSheetOptions& options)
{
    setWindowTitle(options.title);
}
