#pragma once

#include <QtGlobal>

// Kinds of database objects, used as a bit mask.
enum SQLObjectType : quint32 {
    SQLObjectTypeNone = 0,
    SQLObjectTypeTable = 2,
    SQLObjectTypeView = 4,
};
