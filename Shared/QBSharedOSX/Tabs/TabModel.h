#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QIcon>
#include <QMutex>
#include <QObject>
#include <QString>

// What the tab bar draws for one tab. Every change is announced through
// changed(), and the strip redraws that tab. Object-valued fields are
// guarded so that a single read or write is safe from any thread.
class QBSHARED_EXPORT TabModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY changed)
    Q_PROPERTY(QIcon largeImage READ largeImage WRITE setLargeImage NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName NOTIFY changed)
    Q_PROPERTY(QColor objectCountColor READ objectCountColor WRITE setObjectCountColor NOTIFY changed)
    Q_PROPERTY(bool isProcessing READ isProcessing WRITE setIsProcessing NOTIFY changed)
    Q_PROPERTY(bool isEdited READ isEdited WRITE setIsEdited NOTIFY changed)
    Q_PROPERTY(bool hasCloseButton READ hasCloseButton WRITE setHasCloseButton NOTIFY changed)

public:
    explicit TabModel(QObject* parent = nullptr);
    ~TabModel() override;

    QString title() const;
    void setTitle(const QString& title);
    // The object a tab opened from the tree is titled after (the title's last
    // name), while its query names it; empty for a title of the user's or a file's.
    QString titledObject() const;
    void setTitledObject(const QString& name);
    // The " *" a query tab's title ends with while its text is unsaved.
    static bool hasEditedMark(const QString& title) { return title.endsWith(QLatin1String(" *")); }
    static QString withEditedMark(const QString& title) { return title + QLatin1String(" *"); }
    static QString withoutEditedMark(const QString& title) { return hasEditedMark(title) ? title.chopped(2) : title; }
    QIcon icon() const;
    void setIcon(const QIcon& icon);
    QIcon largeImage() const;
    void setLargeImage(const QIcon& image);
    QString iconName() const;
    void setIconName(const QString& name);
    QColor objectCountColor() const;
    void setObjectCountColor(const QColor& color);

    bool isProcessing() const { return m_isProcessing; }
    void setIsProcessing(bool processing);
    qint64 objectCount() const { return m_objectCount; }
    void setObjectCount(qint64 count);
    bool isEdited() const { return m_isEdited; }
    void setIsEdited(bool edited);
    bool hasCloseButton() const { return m_hasCloseButton; }
    void setHasCloseButton(bool hasCloseButton);

Q_SIGNALS:
    void changed();

private:
    mutable QMutex m_mutex;
    bool m_isProcessing = false;
    QIcon m_icon;
    QIcon m_largeImage;
    QString m_iconName;
    qint64 m_objectCount = 0;
    QColor m_objectCountColor;
    bool m_isEdited = false;
    bool m_hasCloseButton = true;
    QString m_title = QStringLiteral("Untitled");
    QString m_titledObject;
};
