#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBDispatch.h>

#include <QString>

#include <functional>

// A named dispatch group whose work is logged.
class QBCORE_EXPORT QBDispatchGroup {
public:
    explicit QBDispatchGroup(const QString& identifier);
    ~QBDispatchGroup();
    QBDispatchGroup(const QBDispatchGroup&) = delete;
    QBDispatchGroup& operator=(const QBDispatchGroup&) = delete;

    const QString& identifier() const { return m_identifier; }
    void enter();
    void leave();
    // 0 when the group became empty, non-zero on time-out.
    long wait(QBDispatchTime timeout);
    // True while entered work remains; returns at once.
    bool isBusy();
    // Runs the block on the caller's thread inside the group.
    void performInGroup(const std::function<void()>& block);

private:
    QString m_identifier;
    QBDispatch::GroupPtr m_group;
};
