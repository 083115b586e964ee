/*
 * Anchors the loader's listener interface by defining its virtual destructor.
 */
#include "MorrowQueryLoaderFinishedDelegate.h"

MorrowQueryLoaderFinishedDelegate::~MorrowQueryLoaderFinishedDelegate() = default;
