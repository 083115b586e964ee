/*
 * Fills one snapshot and derives the collapsed flag from the visibility text, so the two agree.
 */
#include "Controls/Sidebar/SidebarState.h"

SidebarState::SidebarState(const QString& visibility, double width, const QDateTime& lastUpdated, const QString& stateKey)
    : m_visibility(visibility)
    , m_width(width)
    , m_isCollapsed(visibility == u"detailOnly")
    , m_lastUpdated(lastUpdated)
    , m_stateKey(stateKey)
{
}
