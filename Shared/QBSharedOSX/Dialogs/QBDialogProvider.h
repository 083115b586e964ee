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
    // The button that discards work ("Don’t Save"); -1 for none. The first
    // button accepts, the cancel button rejects and this one is destructive,
    // so the platform lays them out in its own order.
    int destructiveButton = -1;
    // The button Return presses; -1 for the first. Where the first button
    // leaves work behind, the safe choice is the default.
    int defaultButton = -1;
};

// What a save panel proposes.
struct QBSavePanelOptions {
    // The panel's title; empty leaves the platform's.
    QString title;
    // The folder it opens in; empty leaves it to the platform.
    QString directory;
    // The proposed file name.
    QString nameFieldValue;
    // Extensions offered first, without dots ("sql"); empty offers every file.
    QStringList allowedExtensions;
    // Whether a name with another extension is kept as typed.
    bool allowsOtherFileTypes = true;
    // Filters as Qt writes them ("CSV (*.csv)"), in place of those made from
    // allowedExtensions.
    QStringList nameFilters;
    // Shown below the panel's own controls; the panel takes ownership.
    QWidget* accessoryView = nullptr;
};

// What an open panel offers beyond the file filters.
struct QBOpenPanelOptions {
    QString title;
    QString message;
    // The accept button's title; empty leaves the platform's.
    QString prompt;
    // The folder the panel opens in; empty leaves it to the platform.
    QString directory;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = true;
    QStringList nameFilters;
    // Shown beside the panel's own controls; the panel takes ownership.
    QWidget* accessoryView = nullptr;
};

// Every alert and file panel of the interface is opened through the shared
// provider, so tests answer them without a display. None of them runs a
// nested event loop: the completion is called when the user has answered.
class QBSHARED_EXPORT QBDialogProvider {
public:
    using AlertCompletion = std::function<void(int response)>;
    using OpenCompletion = std::function<void(const QStringList& paths)>;
    using SaveCompletion = std::function<void(const QString& path)>;

    virtual ~QBDialogProvider();

    // A sheet on the parent's window (application-modal without a parent).
    virtual void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion);
    // Chooses existing files; an empty filter list accepts every file. An
    // empty answer means the user cancelled.
    virtual void beginOpenPanel(QWidget* parent, const QStringList& nameFilters, OpenCompletion completion);
    // Chooses where to save, as a sheet on the parent's window; an empty
    // answer means the user cancelled. Replacing an existing file is
    // confirmed by the panel.
    virtual void beginSavePanel(QWidget* parent, const QBSavePanelOptions& options, SaveCompletion completion);
    // The same with the panel's options; an empty answer means cancelled.
    virtual void beginOpenPanel(QWidget* parent, const QBOpenPanelOptions& options, OpenCompletion completion);

    // Shows the dialog window-modal over the parent's window with open(); it
    // is ended with done(), whose code its finished() signal carries.
    virtual void beginSheet(QWidget* parent, QDialog* sheet);

    // The print dialog for the printer, window-modal over the parent's
    // window; the completion says whether the user chose to print. The
    // printer must outlive the answer.
    using PrintCompletion = std::function<void(bool accepted)>;
    virtual void beginPrintDialog(QWidget* parent, QPrinter* printer, PrintCompletion completion);

    // The buttons' texts as shown, each with an access key (Alt and the
    // underlined letter): a text that marks its own with "&" keeps it, the
    // others take their first letter no other button has, else their first
    // free one.
    static QStringList withAccessKeys(const QStringList& buttons);

    // The installed provider, else the one that shows real dialogs.
    static QBDialogProvider& shared();
    // Not owned; null restores the real one.
    static void setShared(QBDialogProvider* provider);
};
