/*
 * Forwards both texts to the favourite instead of copying them, so a change to the favourite shows
 * in an existing completion. Without a favourite both are null, and the connection is only passed
 * to the base.
 */
#include "QBAutocompleteEntryFavorite.h"

#include "Favorites/QBFavoriteQuery.h"

QBAutocompleteEntryFavorite::QBAutocompleteEntryFavorite(std::shared_ptr<MorrowDBC> dbc,
                                                         std::shared_ptr<QBFavoriteQuery> favorite)
    : QBAutocompleteEntryDBC(std::move(dbc))
    , m_favorite(std::move(favorite))
{
}

QBAutocompleteEntryFavorite::~QBAutocompleteEntryFavorite() = default;

QString QBAutocompleteEntryFavorite::text() const
{
    return m_favorite ? m_favorite->favoriteName() : QString();
}

QString QBAutocompleteEntryFavorite::textEscaped() const
{
    return m_favorite ? m_favorite->favoriteQuerySQL() : QString();
}
