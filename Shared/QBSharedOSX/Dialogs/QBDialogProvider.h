#pragma once

#include "QBSharedExport.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

// The platform's alert responses: the first button answers 1000, the
// second 1001, and so on.
inline constexpr int QBAlertFirstButtonReturn = 1000;
inline constexpr int QBAlertSecondButtonReturn = 1001;

struct QBAlert {
    enum class Style { Warning, Informational, Critical };
    QString messageText;
    QString informativeText;
    // In order; an empty list shows one "OK".
    QStringList buttons;
    Style style = Style::Warning;
    // Shown between the texts and the buttons; the alert takes ownership.
    QWidget* accessoryView = nullptr;
    // The button Escape presses; -1 leaves it to the platform.
    int cancelButton = -1;
};

// Every alert and file panel of the interface is opened through the shared
// provider, so tests answer them without a display. None of them runs a
// nested event loop: the completion is called when the user has answered.
class QBSHARED_EXPORT QBDialogProvider {
public:
    using AlertCompletion = std::function<void(int response)>;
    using OpenCompletion = std::function<void(const QStringList& paths)>;

    virtual ~QBDialogProvider();

    // A sheet on the parent's window (application-modal without a parent).
    virtual void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion);
    // Chooses existing files; an empty filter list accepts every file. An
    // empty answer means the user cancelled.
    virtual void beginOpenPanel(QWidget* parent, const QStringList& nameFilters, OpenCompletion completion);

    // Shows the dialog window-modal over the parent's window with open(); it
    // is ended with done(), whose code its finished() signal carries.
    virtual void beginSheet(QWidget* parent, QDialog* sheet);

    // The print dialog for the printer, window-modal over the parent's
    // window; the completion says whether the user chose to print. The
    // printer must outlive the answer.
    using PrintCompletion = std::function<void(bool accepted)>;
    virtual void beginPrintDialog(QWidget* parent, QPrinter* printer, PrintCompletion completion);

    // The installed provider, else the one that shows real dialogs.
    static QBDialogProvider& shared();
    // Not owned; null restores the real one.
    static void setShared(QBDialogProvider* provider);
};
