#pragma once

#include "QBSharedExport.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;
class QWidget;

// Keeps the keys typed from the moment a panel is answered until the editor
// the answer opens has the keyboard, and then gives them to that editor in
// order. In that gap the panel is going and the window behind it is not yet
// active: a key reaches the panel, the window's old focus widget or nothing
// that wants it. A question that comes up meanwhile, or a few seconds
// without an editor, ends the keeping, the keys going to the editor if there
// is one. Deletes itself once done. Main thread only.
//
// On X a key typed in that gap is sent to the window that had the keyboard:
// the panel or its name completion, which close and are deleted before the
// key is read, and Qt drops a key of a window it no longer has. Meanwhile
// every key is taken as one of the window the editor is in, so none is lost
// however late the window system hands that window the keyboard.
class QBSHARED_EXPORT QBTypeAheadKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Starts keeping at once; window is the one the answered panel was over,
    // where the editor is expected (none: the editor's, once known).
    static QBTypeAheadKeys* start(QWidget* window = nullptr);
    // The editor the kept keys are for; none (or null) when the answer
    // opened no editor, and the keys go where the focus is.
    void deliverTo(QWidget* editor);
    // Gives the kept keys to the editor (or the focus) and stops.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit QBTypeAheadKeys(QWidget* window);
    ~QBTypeAheadKeys() override;
    void finishIfReady();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_editor;
    bool m_targetKnown = false;
    bool m_finished = false;
    QElapsedTimer m_started;
    std::vector<std::unique_ptr<QEvent>> m_events;
};
