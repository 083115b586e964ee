/*
 * Binds a list row to a saved connection that is never null: the constructor and the setter run
 * the pointer through one check, which ends the process with qFatal on null, so the header's
 * getters dereference it without testing.
 */
#include "MorrowConnectionModel.h"

#include <QtGlobal>

namespace {

SQLRecentConnectionPtr checked(SQLRecentConnectionPtr recentConnection)
{
    if (!recentConnection)
        qFatal("MorrowConnectionModel needs a saved connection");
    return recentConnection;
}

} // namespace

MorrowConnectionModel::MorrowConnectionModel(SQLRecentConnectionPtr recentConnection)
    : m_recentConnection(checked(std::move(recentConnection)))
{
}

MorrowConnectionModel::~MorrowConnectionModel() = default;

void MorrowConnectionModel::setRecentConnection(const SQLRecentConnectionPtr& value)
{
    m_recentConnection = checked(value);
}

void MorrowConnectionModel::updateWithModel(const MorrowConnectionModel& other)
{
    // The other model's pointer already passed the check, so it is taken directly.
    m_recentConnection = other.m_recentConnection;
}

MorrowConnectionModelPtr MorrowConnectionModel::copy() const
{
    return std::make_shared<MorrowConnectionModel>(m_recentConnection);
}

QString MorrowConnectionModel::debugDescription() const
{
    const std::optional<QString> name = alias();
    // Both values go into one arg call, so an alias that itself contains "%2" is not substituted
    // again.
    return QStringLiteral("MorrowConnectionModel %1 (%2...)")
        .arg(name ? *name : serverHost(), connectionId().left(4));
}
