#pragma once

#include "QBSharedExport.h"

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
class QBSHARED_EXPORT QBTypeAheadKeys : public QObject {
    Q_OBJECT

public:
    // Starts keeping at once.
    static QBTypeAheadKeys* start();
    // The editor the kept keys are for; none (or null) when the answer
    // opened no editor, and the keys go where the focus is.
    void deliverTo(QWidget* editor);
    // Gives the kept keys to the editor (or the focus) and stops.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QBTypeAheadKeys();
    ~QBTypeAheadKeys() override;
    void finishIfReady();

    QPointer<QWidget> m_editor;
    bool m_targetKnown = false;
    bool m_finished = false;
    QElapsedTimer m_started;
    std::vector<std::unique_ptr<QEvent>> m_events;
};
