/*
 * Carries a connection id and its new password from the poster to each details object, wrapped in
 * a shared pointer that fits in a QVariant.
 */
#pragma once

#include "MorrowCoreExport.h"

#include <QMetaType>
#include <QString>

#include <memory>

// The object of the password-changed notification. Lives only in memory.
class MORROWCORE_EXPORT MorrowDBCPasswordChangedNotificationObject {
public:
    MorrowDBCPasswordChangedNotificationObject(const QString& connectionId, const QString& updatedPassword);

    // The references are valid only while the object lives, so receivers hold the shared pointer
    // while reading.
    const QString& connectionId() const { return m_connectionId; }
    const QString& updatedPassword() const { return m_updatedPassword; }

private:
    // Const, because all receivers share one object.
    const QString m_connectionId;
    const QString m_updatedPassword;
};

using MorrowDBCPasswordChangedNotificationObjectPointer = std::shared_ptr<MorrowDBCPasswordChangedNotificationObject>;
Q_DECLARE_METATYPE(MorrowDBCPasswordChangedNotificationObjectPointer)
