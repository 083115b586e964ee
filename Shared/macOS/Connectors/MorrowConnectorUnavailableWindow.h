#pragma once

#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>

class QLabel;

// The connection window of a connector whose libraries could not be loaded:
// it says which connector and why (the library the dynamic loader could not
// find), and closes; it edits nothing and makes no details.
class MorrowConnectorUnavailableWindow : public ConnectionWindowController {
    Q_OBJECT

public:
    MorrowConnectorUnavailableWindow(const QString& connectorTitle, const QString& reason, QWidget* parent = nullptr);

    std::shared_ptr<MorrowDBC> dbc() const override { return nullptr; }
    void setRecentConnection(const SQLRecentConnectionPointer&) override {}

    QString message() const;

private:
    QLabel* m_message = nullptr;
};
