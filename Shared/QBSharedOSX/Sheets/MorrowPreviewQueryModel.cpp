#include "Sheets/MorrowPreviewQueryModel.h"

#include <MorrowCore/Client/MorrowDBC.h>

MorrowPreviewQueryModel::MorrowPreviewQueryModel(QString title_, QString information_, QString acceptTitle_,
                                                 QString progressTitle_, QString queryHistoryTitle_,
                                                 std::shared_ptr<QBQueryLoader> queryLoader_,
                                                 std::shared_ptr<MorrowDBC> dbc_)
    : title(std::move(title_)), information(std::move(information_)), acceptTitle(std::move(acceptTitle_)),
      progressTitle(std::move(progressTitle_)), queryHistoryTitle(std::move(queryHistoryTitle_)),
      queryLoader(std::move(queryLoader_)), dbc(dbc_ ? dbc_->copyWithZone() : nullptr)
{
}
