#pragma once

#include "QBSharedExport.h"

#include <QLabel>

// A one-line label that takes the room its row leaves it and shortens its
// text with an ellipsis, rather than pushing its neighbours out of sight.
// The whole text is its tool tip while shortened.
class QBSHARED_EXPORT QBElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit QBElidingLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
