/*
 * Defines the destructor, virtual so that deleting through the interface also destroys the derived
 * part.
 */
#include "Schema/SQLNameForQueryObject.h"

SQLNameForQueryObject::~SQLNameForQueryObject() = default;
