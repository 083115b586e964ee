#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCell.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCellView.h>

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

#include <QObject>
#include <QtGlobal>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

// A full-width row: icon, name and host, status, user and password details.
class QBSHARED_EXPORT MorrowConnectionViewListCell : public MorrowConnectionViewCell {
    Q_OBJECT

public:
    // The widths of the name, status and details columns, or what their
    // texts take whole.
    struct Columns {
        int name = 0;
        int status = 0;
        int details = 0;

        Columns expandedTo(const Columns& other) const
        {
            return {qMax(name, other.name), qMax(status, other.status), qMax(details, other.details)};
        }
        bool operator==(const Columns&) const = default;
    };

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

    // What the model's texts take whole in the given font.
    static Columns columnsNeeded(const MorrowConnectionModel& model, const QFont& font);
    // The columns of a row of the given width: the name 0.3 of the room the
    // texts have, the status 0.333 and the details the rest, but a name
    // wider than its share takes what the other two leave of theirs.
    static Columns columnWidths(int rowWidth, const Columns& needed);
    // What the texts of every row of the list take, so that all rows keep
    // their columns in line; until given, the row's own.
    void setListColumnsNeeded(const Columns& needed) { m_listNeeded = needed; }
    Columns columns() const { return m_columns; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_statusTextField;
    QLabel* m_detailsTextField;
    QHBoxLayout* m_row = nullptr;
    std::optional<Columns> m_listNeeded;
    Columns m_columns;
};
