#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QByteArray>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;

// The sheet that shows a binary cell: as an image when it decodes as one,
// with actions to export the bytes or open them in the desktop's viewer.
// It never changes the cell.
class QBSHARED_EXPORT MorrowPreviewImageWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MorrowPreviewImageWindowController(QWidget* parent = nullptr);
    ~MorrowPreviewImageWindowController() override;

    void setIsReadOnly(bool value) { m_isReadOnly = value; }
    bool isReadOnly() const { return m_isReadOnly; }
    void setData(const QByteArray& data) { m_data = data; }
    const QByteArray& data() const { return m_data; }
    bool hasChanged() const { return m_hasChanged; }
    void setSaveBlock(std::function<void()> block) { m_saveBlock = std::move(block); }
    const std::function<void()>& saveBlock() const { return m_saveBlock; }

    // Builds the controls for the current data and mode; done before showing.
    void windowDidLoad();
    void onAccept();
    void cancel();
    void onMore();
    QMenu* moreActionsMenu();
    void onImport();
    void onExport();
    void onPreview();

    // The recognised kind of the data (0 when unknown) and whether it can
    // be previewed or exported.
    quint64 detectedKind() const;
    bool canExportOrPreview() const;
    // Writes the preview file privately; its path, or null after a logged failure.
    QString writePreviewFile() const;

    QLabel* labelTextField() const { return m_labelTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* imageView() const { return m_imageView; }

private:
    void showFailure(const QString& message);

    QLabel* m_labelTextField = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_moreButton = nullptr;
    QLabel* m_imageView = nullptr;
    bool m_isReadOnly = false;
    bool m_hasChanged = false;
    bool m_loaded = false;
    QByteArray m_data;
    std::function<void()> m_saveBlock;
};
