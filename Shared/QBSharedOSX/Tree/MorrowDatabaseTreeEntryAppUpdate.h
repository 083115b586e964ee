#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QRectF>

class QBUpdateHelper;

// The entry at the top of the tree while a newer version is on offer. It has
// no connection and no children; what it shows comes from the update helper
// and the running application. Its menu's actions travel the responder chain
// to the tree panel.
class QBSHARED_EXPORT MorrowDatabaseTreeEntryAppUpdate : public QBDatabaseTreeEntry {
public:
    MorrowDatabaseTreeEntryAppUpdate();

    QString className() const override { return QStringLiteral("MorrowDatabaseTreeEntryAppUpdate"); }
    bool canHaveChildren() const override { return false; }
    double tableCellHeight() const override { return 49; }
    // The given rectangle one point wider.
    static QRectF contextButtonRect(const QRectF& rect) { return rect.adjusted(0, 0, 1, 0); }
    QString tableCellIdentifier() const override;
    // "Your version:\t<short> (<build>)" and "New version:\t<offered>", white text.
    bool prepareCell(QVariantMap* cell) override;
    QIcon image() const override;
    // "Download", "Release notes" and "Hide" (appUpdateDownload,
    // appUpdateViewChangeLog, appUpdateHide).
    QMenu* menu(QWidget* parent) override;
    bool hasMenu() override { return true; }
    // The tree state never stores it: it comes back from the next check.
    QVariantMap dictionaryRepresentation() const override { return {}; }
    std::optional<QString> dragDropString() const override { return std::nullopt; }

    // The helper the texts are read from (the shared one unless set; tests).
    static void setUpdateHelper(QBUpdateHelper* helper);
    static QBUpdateHelper& updateHelper();
    // The running application's "CFBundleShortVersionString" and "CFBundleVersion".
    static QString runningShortVersion();
    static QString runningBuild();
};
