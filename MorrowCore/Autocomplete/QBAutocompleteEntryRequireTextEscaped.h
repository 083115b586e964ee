#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntryDBC.h>

// A database object's completion: inserts the name as the connector's
// escaper writes it and, where the connector asks for it, qualified by its
// parent. The insertion text is fixed on first request.
class MORROWCORE_EXPORT QBAutocompleteEntryRequireTextEscaped : public QBAutocompleteEntryDBC {
public:
    using QBAutocompleteEntryDBC::QBAutocompleteEntryDBC;
    ~QBAutocompleteEntryRequireTextEscaped() override;

    // Null when the text is absent.
    QString textEscaped(bool includeParent) const;
    QString textEscaped() const override { return textEscaped(true); }
    // Unqualified after a typed "parent." so a name is not qualified twice.
    QString textEscapedWithParent(const QString& typedParent) const;

private:
    mutable QString m_actualTextEscaped;
};
