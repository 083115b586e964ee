#pragma once

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/QBTabDocument.h>

#include <QList>
#include <QPointer>
#include <QWidget>

// A tab document with a title and an optional file, counting its autosaves.
class TestTabDocument : public QBTabDocument {
    Q_OBJECT

public:
    explicit TestTabDocument(const QString& title, const QUrl& url = QUrl());
    ~TestTabDocument() override;

    QString tabTitle() const override { return m_title; }
    QUrl fileURL() const override { return m_url; }
    QWidget* view() override;
    void doAutosave() override { ++autosaves; }
    void setTitle(const QString& title);

    int autosaves = 0;

private:
    QString m_title;
    QUrl m_url;
    QPointer<QWidget> m_view;
};

// Answers every alert with a fixed response and keeps what it was shown.
class RecordingDialogProvider : public QBDialogProvider {
public:
    RecordingDialogProvider();
    ~RecordingDialogProvider() override;

    void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion) override;
    void beginOpenPanel(QWidget* parent, const QStringList& filters, OpenCompletion completion) override;

    int response = QBAlertSecondButtonReturn;
    QStringList openAnswer;
    QList<QBAlert> alerts;
    int openPanels = 0;
};
