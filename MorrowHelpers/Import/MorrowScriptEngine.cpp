/*
 * Defines the abstract engine's virtual destructor out of line, with default behaviour.
 */
#include "MorrowScriptEngine.h"

MorrowScriptEngine::~MorrowScriptEngine() = default;
