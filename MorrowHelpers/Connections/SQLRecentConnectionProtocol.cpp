#include "SQLRecentConnectionProtocol.h"

SQLRecentConnectionProtocol::~SQLRecentConnectionProtocol() = default;
