#pragma once

#include "MorrowCoreExport.h"

#include <QtGlobal>

// What the SQL editor asks about its behaviour whenever it needs a value.
class MORROWCORE_EXPORT QBTextViewPreferencesDelegate {
public:
    virtual ~QBTextViewPreferencesDelegate();

    virtual quint64 tabsAsSpaceCount() const = 0;
    virtual bool isAutocompleteEnabled() const = 0;
    virtual bool insertAutocompleteWithEnterKey() const = 0;
    virtual bool insertAutocompleteWithTabKey() const = 0;
    virtual bool shouldAutoIndent() const = 0;
    virtual bool shouldInsertClosingBracketsAndQuotes() const = 0;
    virtual bool isLineWrapEnabled() const = 0;
    // Seconds of pause in typing before completions are offered.
    virtual double autocompleteDelay() const = 0;
};
