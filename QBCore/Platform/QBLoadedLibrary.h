#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>

class QBError;

inline const QString QBLoadedLibraryErrorDomain = QStringLiteral("QBLoadedLibraryErrorDomain");

// A C library opened by its soname at its first use instead of being linked,
// so that a start of the program neither maps it nor binds its imports. It
// is opened once (RTLD_NOW | RTLD_LOCAL), whichever thread asks first, and
// stays loaded for the life of the program; its functions are resolved by
// name into the caller's table of function pointers.
//
// The program's own modules (libraries it builds but does not link, such as
// the one holding the JavaScript engine) are opened the same way, by the
// path ownModulePath gives.
class QBCORE_EXPORT QBLoadedLibrary {
public:
    // The description names the library for the user ("The SSH library").
    // The soname may be a path.
    QBLoadedLibrary(QString description, QByteArray soname);
    QBLoadedLibrary(const QBLoadedLibrary&) = delete;
    QBLoadedLibrary& operator=(const QBLoadedLibrary&) = delete;

    // Opens the library and runs resolveAll, which calls resolve once for
    // each function, on the first call only; every call answers alike. True
    // when the library opened and every function resolved; otherwise false
    // with an error naming the library and the loader's reason (also logged
    // once).
    bool load(const std::function<void()>& resolveAll, QBError* error = nullptr);

    // Sets the pointer to the library's function of that name; a missing
    // function fails the load.
    template <typename Function>
    void resolve(Function*& function, const char* name)
    {
        function = reinterpret_cast<Function*>(symbol(name));
    }

    // The path of the module of that file name in the folder of the
    // program's own libraries, where the build tree and an installation
    // alike put every library and module of the program.
    static QByteArray ownModulePath(const char* fileName);

private:
    void* symbol(const char* name);

    const QString m_description;
    const QByteArray m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    // The loader's first complaint; empty once everything resolved.
    QString m_failure;
};
