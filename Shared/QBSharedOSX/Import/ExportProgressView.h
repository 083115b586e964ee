#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Import/ExportProgressState.h>

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The sheet's content: the application icon, the label (two lines at most)
// over the bar, and Cancel.
class QBSHARED_EXPORT ExportProgressView : public QWidget {
    Q_OBJECT

public:
    explicit ExportProgressView(ExportProgressState* progressState, QWidget* parent = nullptr);

    ExportProgressState* progressState() const { return m_progressState; }
    QLabel* label() const { return m_label; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* iconView() const { return m_icon; }

    void refresh();
    // The label as shown: cut to two lines of the given width.
    static QString twoLineText(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ExportProgressState* m_progressState;
    QLabel* m_icon;
    QLabel* m_label;
    QProgressBar* m_progressBar;
    QPushButton* m_cancelButton;
};
