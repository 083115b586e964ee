#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QMetaType>

#include <functional>
#include <memory>
#include <optional>

class QBQueryLoader;

// Adds the standard entry classes to the class table the tree state is read with.
void registerStandardTreeEntryClasses(const std::function<void(const QString&, QBDatabaseTreeEntry::Factory)>& add);

// A loader and the title of the tab it opens, riding on one menu item.
class QBSHARED_EXPORT QBDatabaseTreeNewTableQueryLoaderModel {
public:
    std::shared_ptr<QBQueryLoader> queryLoader;
    QString tabTitle;
};

Q_DECLARE_METATYPE(std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>)
Q_DECLARE_METATYPE(std::shared_ptr<QBQueryLoader>)
