#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;
class QWidget;

// Keeps the keys typed into an editor while its text is still coming (a
// file read, a restored tab's text) and gives them to it in order once the
// text is in, so a user who types as soon as the tab appears loses nothing
// and types into that text. Main thread only.
class QBSHARED_EXPORT QBLoadingKeyHolder : public QObject {
public:
    QBLoadingKeyHolder(QWidget* editor, QObject* parent);

    bool holdsKeys() const { return !m_events.empty(); }
    // Gives the kept keys to the editor and keeps no more.
    void replay();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_editor;
    std::vector<std::unique_ptr<QEvent>> m_events;
};
