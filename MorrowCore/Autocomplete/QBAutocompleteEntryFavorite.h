#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntryDBC.h>

class QBFavoriteQuery;

// A favourite query offered by its name; inserting it inserts its whole SQL.
class MORROWCORE_EXPORT QBAutocompleteEntryFavorite : public QBAutocompleteEntryDBC {
public:
    QBAutocompleteEntryFavorite(std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<QBFavoriteQuery> favorite);
    ~QBAutocompleteEntryFavorite() override;

    const std::shared_ptr<QBFavoriteQuery>& favorite() const { return m_favorite; }
    void setFavorite(const std::shared_ptr<QBFavoriteQuery>& value) { m_favorite = value; }

    // The favourite's name and its SQL, read at each call.
    QString text() const override;
    QString textEscaped() const override;

private:
    std::shared_ptr<QBFavoriteQuery> m_favorite;
};
