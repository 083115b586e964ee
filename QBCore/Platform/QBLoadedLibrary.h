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
// name into the caller's table of function pointers, inside load only.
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

    // What resolveAll is given: it sets a pointer to the library's function
    // of that name, and a missing function fails the load. There is one only
    // while load runs resolveAll, under its once-only guard.
    class Resolver {
    public:
        template <typename Function>
        void operator()(Function*& function, const char* name)
        {
            function = reinterpret_cast<Function*>(m_library.symbol(name));
        }

    private:
        friend class QBLoadedLibrary;
        explicit Resolver(QBLoadedLibrary& library)
            : m_library(library)
        {
        }
        QBLoadedLibrary& m_library;
    };

    // Opens the library and runs resolveAll, which resolves each function
    // once, on the first call only; every call answers alike. True when the
    // library opened and every function resolved; otherwise false with an
    // error naming the library and the loader's reason (also logged once).
    bool load(const std::function<void(Resolver& resolve)>& resolveAll, QBError* error = nullptr);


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

// A table's member for the C function of that name, and its lookup by the
// same name: a library's table and its loader are written from one list.
#define QB_LOADED_FUNCTION(name) decltype(&::name) name = nullptr;
#define QB_RESOLVE_LOADED_FUNCTION(name) resolve(table.name, #name);
