#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <memory>

class MorrowDBC;
class QBQueryLoader;

// The texts, loader and connection of one SQL preview, kept by a menu item
// until the user picks it.
class QBSHARED_EXPORT MorrowPreviewQueryModel {
public:
    MorrowPreviewQueryModel(QString title, QString information, QString acceptTitle, QString progressTitle,
                            QString queryHistoryTitle, std::shared_ptr<QBQueryLoader> queryLoader,
                            std::shared_ptr<MorrowDBC> dbc);

    QString title;
    QString information;
    QString acceptTitle;
    QString progressTitle;
    QString queryHistoryTitle;
    std::shared_ptr<QBQueryLoader> queryLoader;
    std::shared_ptr<MorrowDBC> dbc;
};
