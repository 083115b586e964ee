/*
 * Moves the parts of a registration entry into constant members and answers the type name by
 * calling the stored class's function on each request.
 */
#include "MorrowConnectionRegistrationObject.h"

MorrowConnectionRegistrationObject::MorrowConnectionRegistrationObject(
    MorrowRecentConnectionClass recentConnectionClass, MorrowConnectionWindowControllerClass connectionWindowControllerClass,
    QString displayString, std::optional<MorrowSampleHelperClass> sampleHelper,
    std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> menuOptions)
    : m_recentConnectionClass(std::move(recentConnectionClass))
    , m_connectionWindowControllerClass(std::move(connectionWindowControllerClass))
    , m_displayString(std::move(displayString))
    , m_sampleHelperClass(std::move(sampleHelper))
    , m_menuOptions(std::move(menuOptions))
{
}

std::optional<QString> MorrowConnectionRegistrationObject::connectionType() const
{
    // Calling an empty std::function throws std::bad_function_call. An entry built on the root
    // object class, as a separator is, therefore gives nothing here.
    if (!m_recentConnectionClass.connectionType)
        return std::nullopt;
    return m_recentConnectionClass.connectionType();
}
