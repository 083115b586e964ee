/*
 * Anchors the tunnel settings interface by defining its virtual destructor.
 */
#include "MorrowSSHTunnelModelProtocol.h"

MorrowSSHTunnelModelProtocol::~MorrowSSHTunnelModelProtocol() = default;
