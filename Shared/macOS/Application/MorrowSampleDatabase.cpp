/*
 * Builds a small shop database with generated rows and puts it at a given path. ensure() does
 * nothing if a file is there; otherwise it opens a database under a temporary name, lets fill()
 * create the schema and rows inside one transaction, closes it and renames it into place. All the
 * varying values come from one Sequence that starts from a constant, so the order of the draws is
 * part of the result. Failures travel back as false with the reason in the QBError.
 */
#include "MorrowSampleDatabase.h"

#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The ids run from 1 to these counts, and the orders pick their customers and products from the
// same ranges. With one to four items an order, the 2400 orders give between 2400 and 9600 item
// rows.
constexpr int kCustomers = 400;
constexpr int kProducts = 48;
constexpr int kOrders = 2400;

// A fixed sequence, so every sample database is the same.
class Sequence {
public:
    // Answers a number from 0 to bound - 1; bound must not be 0. The state is a linear
    // congruential generator that wraps at 32 bits, which is well defined for unsigned numbers.
    // The low bits of such a generator repeat after short cycles, so the lowest eight are shifted
    // out before the remainder is taken.
    quint32 next(quint32 bound)
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % bound;
    }

private:
    quint32 m_state = 20240601u;
};

const QStringList kFirstNames = {QStringLiteral("Ada"),    QStringLiteral("Björn"), QStringLiteral("Chiara"),
                                 QStringLiteral("Dmitri"), QStringLiteral("Elena"), QStringLiteral("Farid"),
                                 QStringLiteral("Grace"),  QStringLiteral("Hiro"),  QStringLiteral("Inès"),
                                 QStringLiteral("Jonas"),  QStringLiteral("Kavya"), QStringLiteral("Liam"),
                                 QStringLiteral("Maya"),   QStringLiteral("Nils"),  QStringLiteral("Olga"),
                                 QStringLiteral("Pedro")};
const QStringList kLastNames = {QStringLiteral("Andersen"), QStringLiteral("Bianchi"), QStringLiteral("Costa"),
                                QStringLiteral("Dubois"),   QStringLiteral("Eriksson"), QStringLiteral("Fischer"),
                                QStringLiteral("García"),   QStringLiteral("Hansen"),  QStringLiteral("Ivanova"),
                                QStringLiteral("Jensen"),   QStringLiteral("Kowalski"), QStringLiteral("Lopez"),
                                QStringLiteral("Moreau"),   QStringLiteral("Novak"),   QStringLiteral("Okafor"),
                                QStringLiteral("Petrov")};
const QStringList kCountries = {QStringLiteral("Denmark"), QStringLiteral("France"),  QStringLiteral("Germany"),
                                QStringLiteral("Italy"),   QStringLiteral("Japan"),   QStringLiteral("Nigeria"),
                                QStringLiteral("Norway"),  QStringLiteral("Poland"),  QStringLiteral("Portugal"),
                                QStringLiteral("Spain"),   QStringLiteral("Sweden"),  QStringLiteral("United Kingdom")};
const QStringList kCategories = {QStringLiteral("Books"), QStringLiteral("Garden"), QStringLiteral("Kitchen"),
                                 QStringLiteral("Music"), QStringLiteral("Office"), QStringLiteral("Toys")};
const QStringList kProductWords = {QStringLiteral("Classic"), QStringLiteral("Compact"), QStringLiteral("Deluxe"),
                                   QStringLiteral("Everyday"), QStringLiteral("Folding"), QStringLiteral("Travel"),
                                   QStringLiteral("Solid"),    QStringLiteral("Bright")};
// "delivered" stands three times among the six entries, so about half of the orders get it.
const QStringList kStatuses = {QStringLiteral("delivered"), QStringLiteral("delivered"), QStringLiteral("delivered"),
                               QStringLiteral("shipped"),   QStringLiteral("processing"), QStringLiteral("cancelled")};

// Run in this order by fill(): the index and the view come after the tables they read. The inserts
// below give no column names, so their values must follow the column order written here.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL UNIQUE, "
                   "country TEXT NOT NULL, joined_on TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT NOT NULL, category TEXT NOT NULL, "
                   "price NUMERIC NOT NULL CHECK (price >= 0))"),
    QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES customers (id), "
                   "ordered_on TEXT NOT NULL, status TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE order_items (order_id INTEGER NOT NULL REFERENCES orders (id), product_id INTEGER NOT NULL "
                   "REFERENCES products (id), quantity INTEGER NOT NULL CHECK (quantity > 0), unit_price NUMERIC NOT NULL, "
                   "PRIMARY KEY (order_id, product_id))"),
    QStringLiteral("CREATE INDEX orders_by_customer ON orders (customer_id)"),
    QStringLiteral("CREATE VIEW order_totals AS SELECT o.id AS order_id, c.name AS customer, o.ordered_on, "
                   "SUM(i.quantity * i.unit_price) AS total FROM orders o JOIN customers c ON c.id = o.customer_id "
                   "JOIN order_items i ON i.order_id = o.id GROUP BY o.id"),
};

// Creates the schema and then the rows, parents before the rows that refer to them. Stops at the
// first statement that fails; the caller holds the transaction and throws the unfinished file
// away.
bool fill(SQLiteDatabase& db, QBError* error)
{
    auto run = [&](const QString& sql, const QVariantMap& parameters = {}) {
        if (db.executeUpdate(sql, parameters))
            return true;
        // Read at once, while the database's last error is still that of this statement.
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, db.lastErrorMessage()));
        return false;
    };
    for (const QString& statement : kSchema) {
        if (!run(statement))
            return false;
    }
    // One sequence serves all the loops. A next() call added, removed or moved changes the values
    // drawn after it, in the later tables too. The draws inside a braced list run from left to
    // right, so they are fixed as well.
    Sequence sequence;
    const QDate firstDay(2023, 1, 1);
    for (int id = 1; id <= kCustomers; ++id) {
        const QString first = kFirstNames.at(sequence.next(kFirstNames.size()));
        const QString last = kLastNames.at(sequence.next(kLastNames.size()));
        if (!run(QStringLiteral("INSERT INTO customers VALUES (:id, :name, :email, :country, :joined)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("name"), QString(first + QLatin1Char(' ') + last)},
                  {QStringLiteral("email"), QStringLiteral("%1.%2%3@example.com").arg(first.toLower(), last.toLower()).arg(id)},
                  {QStringLiteral("country"), kCountries.at(sequence.next(kCountries.size()))},
                  {QStringLiteral("joined"), firstDay.addDays(sequence.next(365)).toString(Qt::ISODate)}}))
            return false;
    }
    // Kept so that the order items can repeat the product's price; product id n is at index n - 1.
    QList<double> prices;
    for (int id = 1; id <= kProducts; ++id) {
        // Goes through the six categories in turn, so the 48 products give eight to each.
        const QString category = kCategories.at((id - 1) % kCategories.size());
        // Drawn in hundredths, from 199 to 9998, which gives prices from 1.99 to 99.98.
        const double price = (199 + sequence.next(9800)) / 100.0;
        prices.append(price);
        if (!run(QStringLiteral("INSERT INTO products VALUES (:id, :name, :category, :price)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("name"), QStringLiteral("%1 %2 No. %3").arg(kProductWords.at(sequence.next(kProductWords.size())),
                                                                           category.chopped(1)).arg(id)},
                  {QStringLiteral("category"), category},
                  {QStringLiteral("price"), price}}))
            return false;
    }
    for (int id = 1; id <= kOrders; ++id) {
        // The day is 30 to 569 days after 1 January 2023, so from 31 January 2023 to 23 July 2024.
        if (!run(QStringLiteral("INSERT INTO orders VALUES (:id, :customer, :day, :status)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("customer"), int(1 + sequence.next(kCustomers))},
                  {QStringLiteral("day"), firstDay.addDays(30 + sequence.next(540)).toString(Qt::ISODate)},
                  {QStringLiteral("status"), kStatuses.at(sequence.next(kStatuses.size()))}}))
            return false;
        const int items = 1 + int(sequence.next(4));
        const int firstProduct = 1 + int(sequence.next(kProducts));
        for (int item = 0; item < items; ++item) {
            // Steps through the products by 7 and wraps at 48, keeping ids within 1 to 48. With
            // firstProduct 45 and three items this gives 45, 4 and 11. Four items at most reach an
            // offset of 21, less than 48, so no product comes twice in an order, which the primary
            // key of order_items would refuse. A larger item count or another step has to keep
            // that true.
            const int product = 1 + (firstProduct - 1 + item * 7) % kProducts;
            if (!run(QStringLiteral("INSERT INTO order_items VALUES (:order, :product, :quantity, :price)"),
                     {{QStringLiteral("order"), id},
                      {QStringLiteral("product"), product},
                      {QStringLiteral("quantity"), int(1 + sequence.next(5))},
                      {QStringLiteral("price"), prices.at(product - 1)}}))
                return false;
        }
    }
    return true;
}

} // namespace

namespace MorrowSampleDatabase {

QString defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Samples/Sample Store.sqlite"));
}

bool ensure(const QString& path, QBError* error)
{
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Beside the target, in the same folder, so the rename does not have to cross file systems.
    const QString temporary = path + QStringLiteral(".making");
    // A run that was cut short may have left this file, and CREATE TABLE would fail on its tables.
    QFile::remove(temporary);
    bool made = false;
    {
        // The block ends the connection before the file is renamed or removed below.
        SQLiteDatabase db(temporary);
        if (!db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate)) {
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, db.lastErrorMessage()));
        } else {
            // One transaction for all the rows spares SQLite a commit, with its wait for the disk,
            // after each insert.
            made = db.beginTransaction() && fill(db, error) && db.commit();
            // fill() has already stored its own reason; this covers a failed begin or commit
            // without overwriting that.
            if (!made && error && error->isNull())
                QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, db.lastErrorMessage()));
            db.close();
        }
    }
    // QFile::rename does not replace an existing file, so it fails if the target has appeared
    // since the check at the top.
    if (made && !QFile::rename(temporary, path)) {
        made = QFileInfo::exists(path); // another start made it meanwhile
        if (!made)
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                       QStringLiteral("Could not move the sample database into place.")));
    }
    // Clears the temporary file after a failure or a lost race; after a successful rename there is
    // nothing left under that name.
    QFile::remove(temporary);
    return made;
}

} // namespace MorrowSampleDatabase
