#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>

#include <functional>

// Key combinations that act in every window of the application while it is
// active, before any widget sees them. One press runs one action;
// registering a combination again replaces its action.
class MorrowHotKeyMonitor : public QObject {
    Q_OBJECT

public:
    explicit MorrowHotKeyMonitor(QObject* parent = nullptr);
    ~MorrowHotKeyMonitor() override;

    void registerHotKey(QKeyCombination combination, std::function<void()> action);
    void unregisterAllHotKeys();
    QList<QKeyCombination> registeredHotKeys() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HotKey {
        QKeyCombination combination;
        std::function<void()> action;
    };
    QList<HotKey> m_hotKeys;
};
