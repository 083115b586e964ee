#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class ExportProgressState;
class ExportProgressView;

// A small sheet with a line of text, a bar and Cancel while an export runs.
// Its setters always queue to the main thread, in call order, and never drop
// an update. The caller installs the cancel block and ends the sheet.
class QBSHARED_EXPORT ExportProgressWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit ExportProgressWindowController(const QString& labelString, QWidget* parent = nullptr);
    ~ExportProgressWindowController() override;

    ExportProgressState* progressState() const { return m_progressState; }
    ExportProgressView* progressView() const { return m_view; }
    bool isCancelled() const;

    void setLabelString(const QString& label);
    void setLabelString(const QString& label, bool resetProgress);
    void setProgress(double progress);
    void setProgress(double progress, const QString& label);

    // Escape is the Cancel button's, not the window's.
    void reject() override;

private:
    ExportProgressState* m_progressState;
    ExportProgressView* m_view;
};
