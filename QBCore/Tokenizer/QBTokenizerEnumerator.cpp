/*
 * Defines the interface's one virtual that is not pure, its destructor.
 */
#include "QBTokenizerEnumerator.h"

QBTokenizerEnumerator::~QBTokenizerEnumerator() = default;
