#include "MorrowDatabaseNotificationHelper.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

namespace {

void postObjectNotification(const QString& name, const QStringList& objectPath, SQLObjectType objectType,
                            const std::shared_ptr<MorrowDBC>& dbc)
{
    const std::shared_ptr<MorrowDBC> copy = dbc ? dbc->copyWithZone() : nullptr;
    const auto helper = std::make_shared<MorrowDatabaseNotificationHelper>(copy, objectPath, objectType);
    QBNotificationCenter::defaultCenter().post(name, QVariant::fromValue(helper));
}

} // namespace

MorrowDatabaseNotificationHelper::MorrowDatabaseNotificationHelper(const std::shared_ptr<MorrowDBC>& dbDetails,
                                                                   const QStringList& objectPath,
                                                                   SQLObjectType objectType)
    : m_dbc(dbDetails)
    , m_objectPath(objectPath)
    , m_objectType(objectType)
{
}

QString MorrowDatabaseNotificationHelper::objectAddedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".objectAddedNotificationName");
}

QString MorrowDatabaseNotificationHelper::objectRemovedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".objectRemovedNotificationName");
}

QString MorrowDatabaseNotificationHelper::objectAlteredNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".objectAlteredNotificationName");
}

QString MorrowDatabaseNotificationHelper::rowsRemovedFromTableNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".rowsRemovedFromTableNotificationName");
}

QString MorrowDatabaseNotificationHelper::rowsAddedToTableNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".rowsAddedToTableNotification");
}

void MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(const QStringList& objectPath,
                                                                          SQLObjectType objectType,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    postObjectNotification(objectAddedNotificationName(), objectPath, objectType, dbc);
}

void MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(const QStringList& objectPath,
                                                                            SQLObjectType objectType,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    postObjectNotification(objectAlteredNotificationName(), objectPath, objectType, dbc);
}

void MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(const QStringList& objectPath,
                                                                            SQLObjectType objectType,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    postObjectNotification(objectRemovedNotificationName(), objectPath, objectType, dbc);
}

MorrowDatabaseNotificationHelperPointer MorrowDatabaseNotificationHelper::fromNotificationObject(const QVariant& object)
{
    if (object.metaType() != QMetaType::fromType<MorrowDatabaseNotificationHelperPointer>())
        return nullptr;
    return object.value<MorrowDatabaseNotificationHelperPointer>();
}
