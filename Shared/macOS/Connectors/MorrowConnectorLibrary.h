#pragma once

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QLibrary;

// A server connector the program does not link: its libraries (and so its
// driver's) are loaded by name the first time a user needs the connector,
// from the folder the kit's own libraries were loaded from (the build tree's
// lib/, or lib/morrow-bench/ once installed). Until then only its
// description is known, which needs no driver.
class MorrowConnectorLibrary {
public:
    struct Description {
        // The type its saved connections are stored under ("PostgreSQL").
        QString connectionType;
        // The registry's menu text.
        QString title;
        // The saved-connection class, its keyring list and the connection window's class.
        QString savedConnectionClass;
        QString listKey;
        QString windowClass;
        // In load order (core first), without "lib" and ".so".
        QStringList libraries;
        // The connector's registration calls, core before interface, and the
        // function answering its registry entry; each a free function without
        // arguments, in the library loaded last that defines it.
        QStringList registrationCalls;
        QString registrationEntry;
    };

    explicit MorrowConnectorLibrary(Description description);
    ~MorrowConnectorLibrary();
    MorrowConnectorLibrary(const MorrowConnectorLibrary&) = delete;
    MorrowConnectorLibrary& operator=(const MorrowConnectorLibrary&) = delete;

    const Description& description() const { return m_description; }

    // Loads the libraries and makes the registration calls, once; later calls
    // answer the first one's outcome. The connector's registry entry, or null
    // with the reason in error() (the library or symbol missing, as the
    // dynamic loader puts it). Any thread; the first load blocks the others.
    MorrowConnectionRegistrationObjectPtr load();
    bool isLoaded() const;
    QString error() const;

    // A symbol of the connector's libraries once loaded, else null.
    void* resolve(const char* symbol) const;

    // Told once per connector, after its registration calls (the start-up
    // check of its interface operations); replaced by the next one set.
    using LoadedHandler = std::function<void(const MorrowConnectorLibrary&, const MorrowConnectionRegistrationObjectPtr&)>;
    static void setLoadedHandler(LoadedHandler handler);

    // The folder of the kit's libraries, where every connector library lies.
    static QString libraryFolder();
    // The symbol of a free C++ function taking no argument ("_Z<n><name>v").
    static QByteArray symbolOfFunction(const QString& name);

private:
    const Description m_description;
    mutable std::recursive_mutex m_mutex;
    bool m_tried = false;
    QString m_error;
    MorrowConnectionRegistrationObjectPtr m_entry;
    QList<QLibrary*> m_libraries;
};
