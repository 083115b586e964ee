#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBFlatWindow.h>

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

#include <functional>

class QBMouseOverButton;
class QBSpinningIndicator;
class QBTrackingView;
class QBViewColoredBackground;
class QLabel;

// The panel over the connection window while a server connection is made:
// the application icon, "Connecting" with a spinner and a close button, and
// the connection's name and host. It only shows; its close button runs the
// cancel callback, and the connect flow ends it.
class QBSHARED_EXPORT MorrowConnectingWindowController : public QBFlatWindow {
    Q_OBJECT

public:
    MorrowConnectingWindowController(MorrowConnectionModelPtr connectionModel, std::function<void()> onCancel,
                                     QWidget* parent = nullptr);
    ~MorrowConnectingWindowController() override;

    // Runs the cancel callback when there is one; the panel stays.
    void onClose();

    MorrowConnectionModelPtr connectionModel() const { return m_connectionModel; }
    // The texts as shown, without their styling.
    QString connectingText() const { return m_connectingText; }
    QString hostNameAndPortText() const { return m_hostNameAndPortText; }
    QLabel* iconImageView() const { return m_iconImageView; }
    QBMouseOverButton* mouseOverButton() const { return m_mouseOverButton; }
    QBSpinningIndicator* progressIndicator() const { return m_progressIndicator; }

    // "SSH " and "SSL " tags as the connection has them, then "Connecting".
    static QString connectingPlainText(const MorrowConnectionModel& model);
    // The alias (or host), "\r\n", the last test's host (or the host).
    static QString hostNameAndPortPlainText(const MorrowConnectionModel& model);

private:
    void windowDidLoad();
    void configureCloseButton();

    MorrowConnectionModelPtr m_connectionModel;
    std::function<void()> m_cancelBlock;
    QBViewColoredBackground* m_coloredBackgroundView = nullptr;
    QLabel* m_connectingTextField = nullptr;
    QLabel* m_iconImageView = nullptr;
    QLabel* m_hostNameAndPortTextField = nullptr;
    QBSpinningIndicator* m_progressIndicator = nullptr;
    QBTrackingView* m_trackingView = nullptr;
    QBMouseOverButton* m_mouseOverButton = nullptr;
    QString m_connectingText;
    QString m_hostNameAndPortText;
};
