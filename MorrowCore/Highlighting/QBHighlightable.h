#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>
#include <QVariant>

// What a highlighter draws on. The attribute names are QTextFormat property
// ids (QTextFormat::ForegroundBrush, BackgroundBrush, …). Every operation
// stops the process in this base: the adapters below provide them.
class MORROWCORE_EXPORT QBHighlightable {
public:
    enum SearchOption { CaseInsensitiveSearch = 1 };

    virtual ~QBHighlightable();

    virtual void beginEditing();
    virtual void endEditing();
    virtual qint64 length() const;
    virtual void addAttribute(int name, const QVariant& value, QBRange range);
    virtual void removeAttribute(int name, QBRange range);
    virtual QString substringWithRange(QBRange range) const;
    // Not found (location QBNotFound) when the string is not in the range.
    virtual QBRange rangeOfString(const QString& string, int options, QBRange range) const;
};

// The search the adapters share, over the text of the range.
MORROWCORE_EXPORT QBRange QBHighlightableSearch(const QString& text, qint64 offset, const QString& string, int options);
