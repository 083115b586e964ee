#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Connections/MorrowConnectionGroup.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <memory>

class MorrowDBC;

// What the connection window asks of a connector's connection-editing
// window: its details, the saved connection to edit and the group to save in.
class QBSHARED_EXPORT ConnectionWindowControlling {
public:
    virtual ~ConnectionWindowControlling();
    virtual std::shared_ptr<MorrowDBC> dbc() const = 0;
    // Only the connection window itself keeps details set from outside.
    virtual void setDBC(const std::shared_ptr<MorrowDBC>& dbc);
    virtual void setRecentConnection(const SQLRecentConnectionPointer& recentConnection) = 0;
    virtual MorrowConnectionGroupPointer connectionGroup() const = 0;
    virtual void setConnectionGroup(const MorrowConnectionGroupPointer& group) = 0;
};
