#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <optional>

class QCalendarWidget;
class QDateTimeEdit;
class QLabel;
class QPushButton;

// The date and time popover of a date cell: a calendar and a text field
// showing one date. The opener sets read-only mode, the date (or none) and a
// save block before the view loads; Accept takes the calendar's date and
// calls the block, in which the opener reads hasChanged and dateTime.
class QBSHARED_EXPORT QBDateTimeEditorViewController : public QBViewController {
    Q_OBJECT

public:
    explicit QBDateTimeEditorViewController(QWidget* parent = nullptr);
    ~QBDateTimeEditorViewController() override;

    void setIsReadOnly(bool value) { m_isReadOnly = value; }
    bool isReadOnly() const { return m_isReadOnly; }
    void setDateTime(std::optional<QDateTime> value) { m_dateTime = std::move(value); }
    std::optional<QDateTime> dateTime() const { return m_dateTime; }
    void setTimeZone(const QTimeZone& zone) { m_timeZone = zone; }
    void setSaveBlock(std::function<void()> block) { m_saveBlock = std::move(block); }
    bool hasChanged() const { return m_hasChanged; }

    void onAccept();
    // Either picker changed: the other follows.
    void dateTimeChanged(QWidget* sender);

    QLabel* labelTextField() const { return m_labelTextField; }
    QCalendarWidget* visualDatePicker() const { return m_visualDatePicker; }
    QDateTimeEdit* textDatePicker() const { return m_textDatePicker; }
    QPushButton* acceptButton() const { return m_acceptButton; }

protected:
    void loadView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_labelTextField = nullptr;
    QCalendarWidget* m_visualDatePicker = nullptr;
    QDateTimeEdit* m_textDatePicker = nullptr;
    QPushButton* m_acceptButton = nullptr;
    bool m_isReadOnly = false;
    bool m_hasChanged = false;
    bool m_syncing = false;
    std::function<void()> m_saveBlock;
    QTimeZone m_timeZone = QTimeZone::systemTimeZone();
    std::optional<QDateTime> m_dateTime;
};
