/*
 * Moves the title and action into constant members, fixed from then on.
 */
#include "MorrowConnectionRegistrationMenuItem.h"

MorrowConnectionRegistrationMenuItem::MorrowConnectionRegistrationMenuItem(QString title, MorrowSelector action)
    : m_title(std::move(title))
    , m_action(std::move(action))
{
}
