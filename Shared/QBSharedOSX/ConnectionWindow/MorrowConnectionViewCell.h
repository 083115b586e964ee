#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowIndexPath.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCellView.h>

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QFont>
#include <QWidget>

class QBConnectionColorView;
class QLabel;
class QToolButton;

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
    // The width that title takes whole, in the label's font.
    static int titleWidth(const MorrowConnectionModel& model, bool boldTitle, const QFont& font);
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
    // A label of the cell's texts: it takes no clicks, so the row gets them.
    static QLabel* displayText(QWidget* parent);

    MorrowConnectionViewCellView* m_view;

private:
    static QStringList titleMarkers(const MorrowConnectionModel& model);
    static int titleMarkersWidth(const MorrowConnectionModel& model, const QFont& font);
    static QFont titleNameFont(bool boldTitle, const QFont& font);

    MorrowConnectionModelPtr m_model;
    bool m_enabled = true;
    MorrowIndexPath m_indexPath;
};

