#pragma once

#include "QBSharedExport.h"

#include <QBCore/Tokenizer/QBTokenizer.h>

// The HTML highlighter's tokenizer; it has no tokens of its own yet.
class QBSHARED_EXPORT HTMLPreParser : public QBTokenizer {
};
