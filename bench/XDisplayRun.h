// A private X display for the benchmarks that time a whole launch as a user
// sees it: Xvfb with openbox as its window manager, and a look at the
// managed windows' titles (the window manager's client list) to tell when a
// program shows its window.
#pragma once

#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

// Starts a virtual X server and a window manager as child processes, then asks that server over
// its own xcb connection which windows are open. The constructor works as a chain: the server
// reports its number, the connection uses it, and the manager is launched on it. A step that fails
// returns early and leaves isReady() false, so callers must check that before they look for a
// window. Each question blocks for a round trip to the server.
class XDisplayRun {
public:
    XDisplayRun()
    {
        // Xvfb names the display it took on the descriptor it is given.
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs in the child before exec, so the pipe's write end becomes descriptor 3 there, the
        // number passed to -displayfd. The parent closes its own copy after the start; otherwise
        // the read below would never see the end of the pipe if the server died.
        m_server.setChildProcessModifier([write = pipeEnds[1]] { ::dup2(write, 3); });
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        ::close(pipeEnds[1]);
        char number[32] = {};
        qsizetype got = 0;
        // Blocks until the server has written its line. At most 31 bytes are taken, so the buffer
        // stays zero-terminated; a line of 99 gives got = 2 and the display ":99".
        while (got < qsizetype(sizeof(number)) - 1 && ::read(pipeEnds[0], number + got, 1) == 1 && number[got] != '\n')
            ++got;
        ::close(pipeEnds[0]);
        if (got == 0)
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number, got).trimmed();
        // xcb_connect returns an object even on failure, so the error is asked for separately and
        // the destructor still has to release it.
        m_connection = xcb_connect(qPrintable(m_display), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(environment);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // Ready once it says which window it manages with.
        for (int i = 0; i < 500 && !hasWindowManager(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_ready = hasWindowManager();
    }
    ~XDisplayRun()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        // The manager is a client of the server, so it is ended first.
        for (QProcess* process : {&m_manager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
    }
    XDisplayRun(const XDisplayRun&) = delete;
    XDisplayRun& operator=(const XDisplayRun&) = delete;

    bool isReady() const { return m_ready; }
    QString display() const { return m_display; }

    // Whether a viewable managed window's title holds the text.
    bool showsWindowTitled(const QByteArray& part)
    {
        for (const xcb_window_t window : clientList()) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            // A window may close between the listing and this request; the reply is then null and
            // the window is passed over.
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable && property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")).contains(part))
                return true;
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        // The length counts 32-bit units, so up to 16,384 bytes come back. A missing property,
        // another type or a failed request all give an empty array.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 4096), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    }
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }
    bool hasWindowManager() { return !property(root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty(); }
    QList<xcb_window_t> clientList()
    {
        const QByteArray data = property(root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        QList<xcb_window_t> windows;
        // A trailing partial id is dropped: 12 bytes give windows at offsets 0, 4 and 8, while 10
        // bytes give just the first two.
        for (qsizetype at = 0; at + qsizetype(sizeof(xcb_window_t)) <= data.size(); at += sizeof(xcb_window_t)) {
            xcb_window_t window;
            std::memcpy(&window, data.constData() + at, sizeof window);
            windows.append(window);
        }
        return windows;
    }

    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    xcb_connection_t* m_connection = nullptr;
    bool m_ready = false;
};
