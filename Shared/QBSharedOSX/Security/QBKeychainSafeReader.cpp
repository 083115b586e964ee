/*
 * Runs a block and converts whatever it throws into a false return plus a QBError whose code tells
 * the kind: 1 for a QException, 2 for another std::exception, 3 for anything else. The exception
 * is logged before the error is filled in, and an empty text is replaced by a fixed one.
 */
#include "QBKeychainSafeReader.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/QBCoreConstants.h>

#include <QException>

#include <algorithm>
#include <exception>
#include <typeinfo>

QString QBKeychainSafeReader::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".QBKeychainSafeReader");
}

bool QBKeychainSafeReader::executeWithCxxSafety(const std::function<void()>& block, QBError* error)
{
    // The order of the handlers matters: QException derives from std::exception, so caught second
    // it would end as code 2 without its type name. QBKeychainStoreException takes the first
    // branch and passes on its description as text.
    try {
        block();
        return true;
    } catch (const QException& e) {
        const QString reason = QString::fromUtf8(e.what());
        QBLog(QStringLiteral("QBKeychainSafeReader: caught NSException: %1").arg(reason));
        // typeid on the reference gives the type actually thrown, in the compiler's own spelling.
        const char* name = typeid(e).name();
        QBSetError(error, QBError::withDescription(errorDomain(), 1,
                                                   reason.isEmpty() ? QStringLiteral("Unknown NSException") : reason,
                                                   {{QStringLiteral("QBKeychainSafeReaderExceptionName"),
                                                     name ? QString::fromUtf8(name) : QString()}}));
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        QBLog(QStringLiteral("QBKeychainSafeReader: caught std::exception: %1").arg(text));
        QBSetError(error, QBError::withDescription(errorDomain(), 2,
                                                   text.isEmpty() ? QStringLiteral("A std::exception was thrown.") : text));
    } catch (...) {
        QBLog(QStringLiteral("QBKeychainSafeReader: caught an unknown exception."));
        QBSetError(error, QBError::withDescription(
                              errorDomain(), 3,
                              QStringLiteral("An unknown exception was caught, most likely in the keychain layer.")));
    }
    return false;
}
