/*
 * Builds the text a database object inserts, from its name, the connection's escaper and the
 * connector's wish for a parent, and keeps it for later calls.
 */
#include "QBAutocompleteEntryRequireTextEscaped.h"

#include "Client/MorrowDBC.h"
#include "Client/MorrowDBCProtocol.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

QBAutocompleteEntryRequireTextEscaped::~QBAutocompleteEntryRequireTextEscaped() = default;

QString QBAutocompleteEntryRequireTextEscaped::textEscaped(bool includeParent) const
{
    const QString name = text();
    if (name.isEmpty())
        return {};
    if (!m_actualTextEscaped.isNull())
        return m_actualTextEscaped;
    const auto escaper = dbc() ? dbc()->escaper() : nullptr;
    const QString escaped = escaper ? escaper->escapeObjectWhereNeeded(name) : name;
    // A missing connection casts to null and so leads to the unqualified name. Otherwise parent
    // public and name users can give public.users; aliases and CTEs are not qualified.
    const auto* protocol = dynamic_cast<const MorrowDBCProtocol*>(dbc().get());
    if (includeParent && !isAliasOrCTE() && protocol && protocol->doesCompletionNeedParent(*this))
        m_actualTextEscaped = QStringLiteral("%1.%2").arg(parent(), escaped);
    else
        m_actualTextEscaped = escaped;
    return m_actualTextEscaped;
}

QString QBAutocompleteEntryRequireTextEscaped::textEscapedWithParent(const QString& typedParent) const
{
    return textEscaped(typedParent.isEmpty());
}
