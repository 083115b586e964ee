/*
 * Anchors the engine-specific literal interface by defining its virtual destructor.
 */
#include "MorrowSpecializedEscapingProtocol.h"

MorrowSpecializedEscapingProtocol::~MorrowSpecializedEscapingProtocol() = default;
