#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowIndexPath.h>

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

#include <QObject>
#include <QPointer>
#include <QFont>
#include <QWidget>

class QBConnectionColorView;
class QLabel;
class QToolButton;

// The view of a connection item: icon, name, host, status icon, edit
// button and colour bar. A click on a view that is not enabled does nothing.
class QBSHARED_EXPORT MorrowConnectionViewCellView : public QWidget {
    Q_OBJECT

public:
    explicit MorrowConnectionViewCellView(QWidget* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool value);

    QLabel* imageView = nullptr;
    QLabel* statusImageView = nullptr;
    QLabel* nameTextField = nullptr;
    QLabel* ipTextField = nullptr;
    QToolButton* editButton = nullptr;
    QBConnectionColorView* connectionColorView = nullptr;

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void contextMenuRequested(const QPoint& globalPosition);
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_enabled = true;
    bool m_selected = false;
    QPoint m_pressPosition;
};

// A connection item of the list or the grid: fills its view from a model.
class QBSHARED_EXPORT MorrowConnectionViewCell : public QObject {
    Q_OBJECT

public:
    ~MorrowConnectionViewCell() override;

    MorrowConnectionViewCellView* view() const { return m_view; }
    MorrowConnectionModelPtr representedObject() const { return m_model; }
    // Fills the item; null only stores it.
    void setRepresentedObject(const MorrowConnectionModelPtr& model);
    void setSelected(bool selected);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    MorrowIndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const MorrowIndexPath& indexPath) { m_indexPath = indexPath; }

    // The edit button's action: posts the edit-button notification with the
    // item's index path when enabled.
    void clickedConfiguration();
    virtual void configureWithModel(const MorrowConnectionModelPtr& model);

    // The name: alias, else "SQLite" for a file, else the host.
    static QString titleName(const MorrowConnectionModel& model);
    // "SSH " and "SSL " markers, then the name.
    static QString titlePlainText(const MorrowConnectionModel& model);
    // The same as rich text: small bold grey markers, the name bold when asked;
    // given a width (and the label's font), the name ends in an ellipsis to fit.
    static QString attributedTitleStringForConnectionModel(const MorrowConnectionModel& model, bool boldTitle, int width = -1,
                                                           const QFont& font = QFont());
    // The status image's name for the model's last test.
    static QString statusImageName(const MorrowConnectionModel& model);
    // "searching" until a test found a host, else its host.
    static QString hostText(const MorrowConnectionModel& model);
    // A sample connection whose host did not resolve or whose port did not answer.
    static bool isUnreachableSample(const MorrowConnectionModel& model);
    // The status of a sample not selected yet, and of one out of reach.
    static QString sampleNotLookedUpText() { return QStringLiteral("Looked up when selected"); }
    static QString unreachableSampleText() { return QStringLiteral("Not reachable from this machine"); }

    static QString editButtonNotificationName();

protected:
    explicit MorrowConnectionViewCell(MorrowConnectionViewCellView* view);

    MorrowConnectionViewCellView* m_view;

private:
    MorrowConnectionModelPtr m_model;
    bool m_enabled = true;
    MorrowIndexPath m_indexPath;
};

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

// A tile of the grid: icon, colour bar, name, host and status.
class QBSHARED_EXPORT MorrowConnectionViewGridCell : public MorrowConnectionViewCell {
    Q_OBJECT

public:
    explicit MorrowConnectionViewGridCell(QWidget* parent = nullptr);
};

// The one item of an empty group: something to drop onto.
class QBSHARED_EXPORT MorrowConnectionViewEmptyCell : public QWidget {
    Q_OBJECT

public:
    explicit MorrowConnectionViewEmptyCell(bool gridForm, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_gridForm;
};
