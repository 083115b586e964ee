#pragma once

#include "MorrowHelpersExport.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// The card of a toast: a bold title over a message of up to three lines in
// a rounded, bordered box; with a close action it shows a close button.
class MORROWHELPERS_EXPORT ToastContentView : public QWidget {
    Q_OBJECT
public:
    enum class Style { standard = 0, success = 1, warning = 2, error = 3 };

    ToastContentView(const QString& title, const QString& message, Style style,
                     std::function<void()> onClose = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    Style style() const { return m_style; }
    bool hasCloseButton() const { return bool(m_onClose); }
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }

    static QColor borderColor(Style style, const QPalette& palette);
    // The message laid out at the width, cut to three lines.
    static QString messageCutToThreeLines(const QString& message, const QFont& font, int width);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout(int width);

    QString m_title;
    QString m_message;
    Style m_style;
    std::function<void()> m_onClose;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
};
