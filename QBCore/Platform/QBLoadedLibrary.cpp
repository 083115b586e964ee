/*
 * Opens a library once and lets the caller's callback fill its function table through symbol. The
 * outcome stays in m_failure, from which each later load call answers without trying again.
 */
#include "QBLoadedLibrary.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"

#include <dlfcn.h>

QBLoadedLibrary::QBLoadedLibrary(QString description, QByteArray soname)
    : m_description(std::move(description))
    , m_soname(std::move(soname))
{
}

bool QBLoadedLibrary::load(const std::function<void(Resolver& resolve)>& resolveAll, QBError* error)
{
    std::call_once(m_once, [&] {
        m_handle = ::dlopen(m_soname.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* reason = ::dlerror();
            m_failure = QString::fromLocal8Bit(reason ? reason : "unknown reason");
        } else {
            Resolver resolve(*this);
            resolveAll(resolve);
        }
        if (!m_failure.isEmpty()) {
            m_failure = QStringLiteral("%1 (%2) could not be loaded: %3")
                            .arg(m_description, QString::fromLocal8Bit(m_soname), m_failure);
            QBLog(m_failure);
        }
        // A handle stays open even when a function is missing: a library's
        // constructors may have run, and closing it again gains nothing.
    });
    // Reading this without a lock works because call_once returns to any thread only after the
    // first run has finished.
    if (m_failure.isEmpty())
        return true;
    QBSetError(error, QBError::withDescription(QBLoadedLibraryErrorDomain, 1, m_failure));
    return false;
}

QByteArray QBLoadedLibrary::ownModulePath(const char* fileName)
{
    // This library is one of the program's own: its folder is theirs.
    Dl_info info{};
    QByteArray folder;
    if (::dladdr(reinterpret_cast<const void*>(&QBLoadedLibrary::ownModulePath), &info) && info.dli_fname) {
        folder = info.dli_fname;
        // Keeps the final slash: "/opt/x/libq.so" becomes "/opt/x/". Without a slash, -1 + 1
        // truncates to nothing and the bare file name remains.
        folder.truncate(folder.lastIndexOf('/') + 1);
    }
    return folder + fileName;
}

void* QBLoadedLibrary::symbol(const char* name)
{
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    // Only the first missing function is recorded; later lookups still run, and their failures
    // leave the message alone.
    if (!address && m_failure.isEmpty()) {
        const char* reason = ::dlerror();
        m_failure = reason ? QString::fromLocal8Bit(reason)
                           : QStringLiteral("%1 is missing").arg(QString::fromLatin1(name));
    }
    return address;
}
