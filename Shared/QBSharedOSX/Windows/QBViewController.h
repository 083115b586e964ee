#pragma once

#include "QBSharedExport.h"

#include <QWidget>

// The base of the view controllers of the interface libraries. The
// controller is its own view; its contents are built in code, once, the
// first time they are needed: when view() is asked for, when it is first
// shown, or when a subclass needs its controls (loadViewIfNeeded).
class QBSHARED_EXPORT QBViewController : public QWidget {
    Q_OBJECT

public:
    explicit QBViewController(QWidget* parent = nullptr);
    ~QBViewController() override;

    // Builds the contents first when needed.
    QWidget* view();
    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

protected:
    // Builds the contents; the base builds nothing.
    virtual void loadView();
    // After loadView.
    virtual void viewDidLoad();
    void showEvent(QShowEvent* event) override;

private:
    bool m_viewLoaded = false;
};
