/*
 * Defines the engine interface's destructor out of line, with default behaviour.
 */
#include "ImportScriptEngine.h"

ImportScriptEngine::~ImportScriptEngine() = default;
