#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

// A borderless window with rounded corners, dragged by its background. Its
// ability to take keyboard focus can be turned off (the connecting sheet of
// the connection window does so); close, minimise and zoom stay available
// as commands since it has no title-bar buttons for them.
class QBSHARED_EXPORT QBFlatWindow : public QBWindowController {
    Q_OBJECT

public:
    explicit QBFlatWindow(QWidget* parent = nullptr);
    ~QBFlatWindow() override;

    static constexpr int cornerRadius = 10;

    // Installs the view as the whole content; replaces the previous one.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }

    bool canBecomeKeyWindow() const { return m_canBecomeKeyWindow; }
    void setCanBecomeKeyWindow(bool value);
    bool canBecomeMainWindow() const { return true; }

    // Whether the window answers the command ("performClose", "performZoom",
    // "performMiniaturize" always).
    bool validateMenuItem(const QByteArray& action) const;
    // Subclasses that may refuse to close override it.
    virtual bool windowShouldClose();

    Q_INVOKABLE void performClose(const QVariant& sender);
    Q_INVOKABLE void performMiniaturize(const QVariant& sender);
    Q_INVOKABLE void performZoom(const QVariant& sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_contentView;
    bool m_canBecomeKeyWindow = true;
    // Where the window was grabbed, relative to its top-left; null when not dragged.
    QPoint m_dragOffset;
    bool m_dragging = false;
};
