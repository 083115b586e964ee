#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

// Gives a sheet the keys typed before the window manager hands it the
// keyboard, which a user types as soon as the sheet's window shows.
//
// On X, Qt sends each key to the window it last saw take the keyboard. In
// that moment the window system still gives the keyboard to the window the
// sheet is over, and Qt takes that window as focused although the sheet
// blocks it (Qt 6 names a window-modal dialog's parent as its own blocker and
// so never hands its focus on), then drops every key of the blocked window:
// the first letters of a word typed at once are lost. Meanwhile the window
// the sheet is over is taken as the sheet wherever the window system names
// it as getting the keyboard or a key, until the sheet or another window of
// ours gets the keyboard. A key Qt gives to another window of ours before
// it first moves its focus (the window in front before a new window opened
// keeps the keyboard a moment) goes to the sheet's focus widget. Ends on both
// counts, or once the sheet is hidden; deleted with the sheet. Main thread
// only.
class QBSheetKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // For a sheet shown over window; nothing off X. Keys Qt gives another
    // window of ours are the sheet's only where the program brought window
    // to the front for it (fromWindowBefore): a sheet coming up in a window
    // behind the one the user types in takes none of theirs.
    static void follow(QWidget* sheet, QWidget* window, bool fromWindowBefore);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QBSheetKeys(QWidget* sheet, QWidget* window, quint32 activeWindowAtom, bool fromWindowBefore);
    ~QBSheetKeys() override;
    void stopRenaming();
    void stopForwarding();
    void deleteOnceStopped();

    QPointer<QWidget> m_sheet;
    quintptr m_window = 0;
    quint32 m_activeWindowAtom = 0;
    bool m_renaming = true;
    bool m_forwarding = true;
};
