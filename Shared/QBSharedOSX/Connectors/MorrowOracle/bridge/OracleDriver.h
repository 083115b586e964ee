#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bridge's view of a database driver: one session per connection,
// statements in UTF-8, every cell read as text or raw bytes. The real
// backend is unixODBC (OracleOdbcDriver.cpp); the bridge knows nothing of
// ODBC beyond this header.

struct OracleDriverCell {
    // The cell's text (UTF-8) or raw bytes, valid until the next step: in
    // the driver's own buffer or in `storage`.
    const char* data = nullptr;
    size_t size = 0;
    std::string storage;
    bool isNull = true;
    bool isBinary = false;
    // The text is known to be UTF-8 (made from UTF-16, or plain ASCII).
    bool isUtf8 = true;
};

class OracleDriverRows {
public:
    virtual ~OracleDriverRows() = default;
    virtual int columnCount() const = 0;
    virtual const std::string& columnName(int index) const = 0;
    // The database type name as the driver describes the column.
    virtual const std::string& typeName(int index) const = 0;
    // Steps to the next row; false at the end, after a cancel or on a fetch
    // failure (then error() says why).
    virtual bool next() = 0;
    virtual const OracleDriverCell& cell(int index) const = 0;
    virtual const std::string& error() const = 0;
};

// A prepared block with two output parameters: a text line and a status.
class OracleDriverLineReader {
public:
    virtual ~OracleDriverLineReader() = default;
    // Runs the block once; false with the driver's text on failure.
    virtual bool read(std::string* line, int32_t* status, std::string* error) = 0;
};

// What the driver profile made of the user's settings.
struct OracleDriverTarget {
    // Holds the password: never logged.
    std::string connectionString;
    std::string driverName;
    // Statements run right after the session opened (session formats).
    std::vector<std::string> sessionSetup;
    // Texts to scrub from every driver message (the password and its encodings).
    std::vector<std::string> secrets;
    int loginTimeoutSeconds = 10;
};

class OracleDriverConnection {
public:
    enum class OpenFailure { None, DriverMissing, Login };

    virtual ~OracleDriverConnection() = default;

    // Opens one session; on failure answers null, the kind and the driver's text.
    static std::unique_ptr<OracleDriverConnection> open(const OracleDriverTarget& target, OpenFailure* failure,
                                                        std::string* error);

    virtual std::unique_ptr<OracleDriverRows> query(const std::string& sql, std::string* error) = 0;
    virtual bool execute(const std::string& sql, int64_t* affectedRows, std::string* error) = 0;
    // Runs a statement with one text output parameter (the "?" of a
    // RETURNING … INTO ? or of a PL/SQL block); answers its text, empty for NULL.
    virtual bool executeReturningText(const std::string& sql, int64_t* affectedRows, std::string* returned,
                                      std::string* error) = 0;
    virtual std::unique_ptr<OracleDriverLineReader> prepareLineReader(const std::string& sql, std::string* error) = 0;
    // From any thread: the running statement fails, open rows end; later
    // statements run normally.
    virtual void cancel() = 0;
    virtual bool setAutocommit(bool on, std::string* error) = 0;
    virtual bool endTransaction(bool commit, std::string* error) = 0;
    virtual bool close(std::string* error) = 0;
};
