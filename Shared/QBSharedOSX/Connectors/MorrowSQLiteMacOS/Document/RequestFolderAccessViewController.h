#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

// A view the SQLite document keeps at hand and never shows: files are read
// in place on this platform, so no folder access is asked for.
class MORROWSQLITEMACOS_EXPORT RequestFolderAccessViewController : public QBViewController {
    Q_OBJECT

public:
    explicit RequestFolderAccessViewController(QWidget* parent = nullptr);
    ~RequestFolderAccessViewController() override;
};
