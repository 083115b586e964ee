#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCell.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCellView.h>

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

#include <QObject>
#include <QWidget>

class QLabel;

// A full-width row: icon, name and host, status, user and password details.
class QBSHARED_EXPORT MorrowConnectionViewListCell : public MorrowConnectionViewCell {
    Q_OBJECT

public:
    explicit MorrowConnectionViewListCell(QWidget* parent = nullptr);

    void configureWithModel(const MorrowConnectionModelPtr& model) override;
    QLabel* statusTextField() const { return m_statusTextField; }
    QLabel* detailsTextField() const { return m_detailsTextField; }

    // The status column's text: the test's error, "Online" and its host
    // (or the file note), else "Searching"; for a sample the two texts above
    // in place of an error and of a lookup not made yet.
    static QString statusPlainText(const MorrowConnectionModel& model);
    // The name and, but for samples, the host or file path on a second line.
    static QString namePlainText(const MorrowConnectionModel& model);
    // "User: …\r\nPassword specified: Yes/No", and "\nRead only"; empty for a file.
    static QString detailsText(const MorrowConnectionModel& model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_statusTextField;
    QLabel* m_detailsTextField;
};
