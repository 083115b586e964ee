/*
 * Anchors the delegate interface's virtual destructor in one translation unit.
 */
#include "Grid/Editing/QBResultsGridChangesViewControllerDelegate.h"

QBResultsGridChangesViewControllerDelegate::~QBResultsGridChangesViewControllerDelegate() = default;
