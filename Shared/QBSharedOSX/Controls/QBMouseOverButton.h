#pragma once

#include "QBSharedExport.h"

#include <QPixmap>
#include <QPushButton>

// An image button with active, hover and inactive images named after its
// image identifier ("%1ButtonActive", "%1ButtonHover", "blank"). It is
// active while the application is, and hovered while the pointer is over it
// or over the tracking view that holds it.
class QBSHARED_EXPORT QBMouseOverButton : public QPushButton {
    Q_OBJECT
public:
    explicit QBMouseOverButton(QWidget* parent = nullptr);

    QString imageIdentifier() const { return m_imageIdentifier; }
    // An empty identifier becomes "Close" when the images load.
    void setImageIdentifier(const QString& identifier);

    void setActiveState();
    void setInactiveState();
    void hoverIn();
    void hoverOut();
    bool activeState() const { return m_activeState; }
    bool hoverState() const { return m_hoverState; }
    // The name of the image on show.
    QString shownImageName() const { return m_shownImageName; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateButtonImages();
    void show(const QString& name, const QPixmap& image);

    QString m_imageIdentifier;
    QPixmap m_active;
    QPixmap m_hover;
    QPixmap m_inactive;
    QString m_activeName;
    QString m_hoverName;
    QString m_shownImageName;
    bool m_activeState = false;
    bool m_hoverState = false;
};
