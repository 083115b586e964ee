#pragma once

#include "MorrowClickHouseCoreExport.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

// Where and as whom statements go: one server's HTTP interface.
struct ClickHouseHttpSettings {
    std::string host;
    int port = 8123;
    bool tls = false;
    std::string user;
    std::string password;
    std::string database = "default";
    // PEM file of the CAs trusted instead of the system's.
    std::string caFile;
};

// One statement over ClickHouse's HTTP interface: a POST whose body is the
// statement, the credentials in the X-ClickHouse-User/-Key headers (never
// in the address), the database and the query id as parameters. The
// response is read as it arrives, line by line, on the caller's thread;
// setting the cancel flag from any thread aborts the transfer within a
// tenth of a second.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseHttpStream {
public:
    ~ClickHouseHttpStream();
    ClickHouseHttpStream(const ClickHouseHttpStream&) = delete;
    ClickHouseHttpStream& operator=(const ClickHouseHttpStream&) = delete;

    // Sends the statement and waits for the response's status. Null with
    // the reason when the transfer failed, or the server answered an error
    // (its text). timeoutMs 0: no time limit once connected.
    static std::unique_ptr<ClickHouseHttpStream> start(const ClickHouseHttpSettings& settings,
                                                       const std::string& statement, const std::string& queryId,
                                                       std::shared_ptr<std::atomic<bool>> cancel, long timeoutMs,
                                                       std::string* error);
    // The next line of the body, without its line break. False at the end
    // of the body, and when the transfer failed (*error set).
    bool readLine(std::string* line, std::string* error);
    // The same without a copy: the line inside the stream's buffer, whose
    // bytes the caller may change. Lines lent stay where they are until
    // the stream reads on (here, atEnd or drain) for want of a whole line.
    bool nextLine(char** line, size_t* length, std::string* error);
    // A whole line already received, lent as nextLine lends it; false when
    // none is, without reading on.
    bool takeLine(char** line, size_t* length);
    // True when nothing but the end follows the lines read so far.
    bool atEnd(std::string* error);
    // Reads the rest of the body.
    bool drain(std::string* error);

    // How much of a server's error text is kept: an error answer is read
    // no further, and an error line in the rows is cut there.
    static constexpr size_t errorTextLimit = 4096;
    // The text without the C++ call names older servers put around the
    // message, or its first errorTextLimit bytes and " …".
    static std::string errorTextStart(std::string_view text);

    // Every byte but ASCII letters, digits and "-._~" as %XX.
    static std::string percentEncoded(const std::string& text);

    // The transfer's state, shared with libcurl's callbacks.
    struct Private;

private:
    ClickHouseHttpStream();
    bool pump(std::string* error);

    std::unique_ptr<Private> d;
};
