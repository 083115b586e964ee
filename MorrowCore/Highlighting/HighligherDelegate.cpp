/*
 * Empty default bodies, so that a subclass overrides just the callbacks it needs.
 */
#include "Highlighting/HighligherDelegate.h"

HighligherDelegate::~HighligherDelegate() = default;

void HighligherDelegate::finishedTextStorageDidProcessEditing(QBSyntaxHighlighter*) {}

void HighligherDelegate::highlighterFinishedHighlighting(QBSyntaxHighlighter*, QBRange) {}
