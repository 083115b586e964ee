#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

// The document behind one tab of a main window: its title, the file it
// shows (if any), its view and its autosave copy.
class QBSHARED_EXPORT QBTabDocument : public QObject {
    Q_OBJECT

public:
    explicit QBTabDocument(QObject* parent = nullptr);
    ~QBTabDocument() override;

    // Ends with " *" while the tab holds unsaved changes.
    virtual QString tabTitle() const = 0;
    // The file the tab shows; empty for a tab without a file.
    virtual QUrl fileURL() const;
    // The tab's content; the tab strip takes it into its stack.
    virtual QWidget* view() = 0;
    // Writes the autosave copy of unsaved work; a tab without a copy to keep
    // leaves this as it is.
    virtual void doAutosave();

Q_SIGNALS:
    void tabTitleChanged();
};
