#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBDimView.h>

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>

// Response codes a window ends with. Connection windows end with the last two
// and the connection window base tests for them.
inline constexpr int QBModalResponseOK = 1;
inline constexpr int QBModalResponseCancel = 0;
inline constexpr int QBModalResponseSaveAndConnect = 50000;
inline constexpr int QBModalResponseSaveWithoutConnecting = 50001;

// The base of every sheet and dialog window of the interface libraries. It is
// begun once, as a window-modal sheet on a parent window or as a centred
// child window, with a grey layer over the parent meanwhile, and ended once
// through endSheetWithReturnCode (accept, reject, Escape and done() all end
// there). The completion handler runs once, after the window is hidden, with
// the code it was ended with.
class QBSHARED_EXPORT QBWindowController : public QDialog {
    Q_OBJECT

public:
    using CompletionHandler = std::function<void(int returnCode)>;

    explicit QBWindowController(QWidget* parent = nullptr);
    ~QBWindowController() override;

    // Window-modal on the parent's window, opened through the dialog provider.
    void beginSheetModalForWindow(QWidget* parent, CompletionHandler completionHandler);
    // For a sheet over a window the program has just brought to the front:
    // keys typed into the window in front before it, until Qt moves its
    // focus, are the sheet's. Set before the begin. Any other sheet takes
    // only the keys the window system still gives the window it is over.
    void setTakesKeysOfTheWindowBefore(bool takes) { m_takesKeysOfTheWindowBefore = takes; }
    // A child window centred over the parent's window; the handler may be empty.
    void beginCenterWindow(QWidget* parent, CompletionHandler completionHandler);
    // Any thread. From a worker the ending is queued to the main thread and
    // this returns at once: a worker never waits on the main thread here.
    void endSheetWithReturnCode(int returnCode);
    // True as soon as an ending was asked for, from any thread: background
    // work that finishes late tests it before ending the window again.
    bool windowHasClosed() const { return m_windowHadClosed.load(); }

    bool centeredWindow() const { return m_centeredWindow; }
    // The grey layer over the parent while the window is shown, else null.
    QBDimView* dimView() const { return m_dimView; }
    // Seconds since 1970 of the last begin; 0 when never begun.
    double beginTimestamp() const { return m_beginTimestamp; }

    // "OK", "Cancel", "QBModalResponseSaveAndConnect",
    // "QBModalResponseSaveWithoutConnecting", else the decimal number.
    static QString logNameForResponse(int returnCode);
    // The top-left corner that centres a window of the size on the frame.
    static QPoint centeredOrigin(const QRect& parentFrame, const QSize& size);

    // Ends through endSheetWithReturnCode.
    void done(int returnCode) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adoptParent(QWidget* parentWindow);
    void sizeBeforeShowing();
    void createDimView(QWidget* parentWindow);
    void removeDimView();
    void coverParentContent();
    void finishEnding(int returnCode);

    std::atomic<bool> m_windowHadClosed{false};
    bool m_centeredWindow = false;
    bool m_isSheet = false;
    bool m_takesKeysOfTheWindowBefore = false;
    double m_beginTimestamp = 0;
    CompletionHandler m_completionHandler;
    QPointer<QBDimView> m_dimView;
    QPointer<QWidget> m_dimParent;
    // Taken on the main thread; a queued ending is dropped when the window is gone.
    QPointer<QObject> m_self;
};
