/*
 * Sends one statement by HTTP POST through libcurl and hands out the answer's lines while the rest
 * is still arriving. start sets up the transfer and pumps until the headers are complete; from
 * then on the reading methods call pump when the buffer has no whole line left. pump is where
 * libcurl runs, so its callbacks fill the shared Private state on the caller's thread and need no
 * lock. The cancel flag alone is meant to be set from other threads, hence atomic. Once finished
 * is set, result decides whether the body ended well or pump reports a reason.
 */
#include "ClickHouseHttpStream.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <mutex>

struct ClickHouseHttpStream::Private {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::string body;
    // libcurl reads the POST body from here without copying it, so it must stay unchanged until
    // the transfer is over.
    std::string statement;
    // Bytes of body already handed out as lines; the unread part starts here.
    size_t consumed = 0;
    // An answer other than 200 is an error text: only its start is kept.
    bool statusKnown = false;
    bool errorAnswer = false;
    // Tells a transfer that writeBody stopped on purpose from one that failed, as libcurl reports
    // an error for both.
    bool errorCut = false;
    bool headersDone = false;
    // result means something only once this is set.
    bool finished = false;
    CURLcode result = CURLE_OK;
    // libcurl keeps a pointer to this buffer, so it must live as long as the easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

void initializeCurlOnce()
{
    // Streams may start on several threads at once, and libcurl's global setup must not run twice
    // in parallel.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* d = static_cast<ClickHouseHttpStream::Private*>(user);
    // The status line comes before the body, so the first piece of body can already ask for it;
    // later pieces reuse the answer.
    if (!d->statusKnown) {
        long status = 0;
        curl_easy_getinfo(d->easy, CURLINFO_RESPONSE_CODE, &status);
        d->statusKnown = true;
        d->errorAnswer = status != 200;
    }
    if (d->errorAnswer && d->body.size() + size * count > ClickHouseHttpStream::errorTextLimit) {
        // The rest is not read: the transfer stops here (a byte more tells the text was cut).
        d->body.append(data, ClickHouseHttpStream::errorTextLimit + 1 - d->body.size());
        // With 4000 bytes held and 200 arriving, 97 are added, making 4097. Answering 0 instead of
        // the size given makes libcurl end the transfer with a write error.
        d->errorCut = true;
        return 0;
    }
    d->body.append(data, size * count);
    return size * count;
}

size_t readHeader(char* data, size_t size, size_t count, void* user)
{
    auto* d = static_cast<ClickHouseHttpStream::Private*>(user);
    const size_t length = size * count;
    // The blank line ends the headers (a "100 Continue" block never comes:
    // Expect is turned off).
    if (length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n'))
        d->headersDone = true;
    return length;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* d = static_cast<ClickHouseHttpStream::Private*>(user);
    // A non-zero answer makes libcurl end with CURLE_ABORTED_BY_CALLBACK, which pump words as a
    // cancelled query.
    return d->cancel && d->cancel->load() ? 1 : 0;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

} // namespace

std::string ClickHouseHttpStream::percentEncoded(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Goes byte by byte, unsigned so that the shift below gives an index from 0 to 15: '/'
        // (0x2F) becomes "%2F", and a two-byte UTF-8 letter becomes two such groups.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ClickHouseHttpStream::errorTextStart(std::string_view text)
{
    // Servers before 19.x wrap the message in the names of their C++ calls:
    // "Code: 53, e.displayText() = DB::Exception: …, e.what() = DB::Exception".
    // The user reads "Code: 53, DB::Exception: …".
    std::string tidied;
    constexpr std::string_view code = "Code: ";
    constexpr std::string_view display = ", e.displayText() = ";
    constexpr std::string_view what = ", e.what() = ";
    // The wrapper is recognised only right after a code of digits. "Code: " takes 6 characters, so
    // a position below 16 leaves room for at most nine digits, and a message that merely quotes
    // the phrase further on stays whole.
    const size_t displayAt = text.starts_with(code) ? text.find(display) : std::string_view::npos;
    if (displayAt != std::string_view::npos && displayAt < 16 &&
        text.substr(code.size(), displayAt - code.size()).find_first_not_of("0123456789") == std::string_view::npos) {
        // The 2 keeps the comma and blank after the code: "Code: 53, ".
        tidied.assign(text.substr(0, displayAt + 2));
        std::string_view message = text.substr(displayAt + display.size());
        // Searched from the end, since the message itself may contain the same words.
        const size_t whatAt = message.rfind(what);
        if (whatAt != std::string_view::npos) {
            const std::string_view name = message.substr(whatAt + what.size());
            const size_t nameEnd = name.find_first_of(" \t\r\n");
            // The tail is cut only when a single word and blanks follow. With more behind the
            // name, such as a version in parentheses, everything is kept.
            if (name.find_first_not_of(" \t\r\n", nameEnd == std::string_view::npos ? name.size() : nameEnd) ==
                std::string_view::npos)
                message = message.substr(0, whatAt);
        }
        tidied.append(message);
        // text now points into tidied, which is why that string is declared outside this block.
        text = tidied;
    }
    if (text.size() <= errorTextLimit)
        return std::string(text);
    size_t cut = errorTextLimit;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + " …";
}

ClickHouseHttpStream::ClickHouseHttpStream() : d(std::make_unique<Private>()) {}

ClickHouseHttpStream::~ClickHouseHttpStream()
{
    // The easy handle leaves the multi handle before either is freed, and the header list goes
    // last because the easy handle refers to it. Each step also copes with a start that got only
    // some of them.
    if (d->multi && d->easy)
        curl_multi_remove_handle(d->multi, d->easy);
    if (d->easy)
        curl_easy_cleanup(d->easy);
    if (d->multi)
        curl_multi_cleanup(d->multi);
    curl_slist_free_all(d->headers);
}

std::unique_ptr<ClickHouseHttpStream> ClickHouseHttpStream::start(const ClickHouseHttpSettings& settings,
                                                                  const std::string& statement,
                                                                  const std::string& queryId,
                                                                  std::shared_ptr<std::atomic<bool>> cancel,
                                                                  long timeoutMs, std::string* error)
{
    initializeCurlOnce();
    // A line break in a header value would smuggle headers of its own.
    for (const std::string* value : {&settings.user, &settings.password})
        if (value->find_first_of("\r\n") != std::string::npos) {
            *error = "the user name or password holds a line break";
            return nullptr;
        }
    std::unique_ptr<ClickHouseHttpStream> stream(new ClickHouseHttpStream());
    Private* d = stream->d.get();
    d->cancel = std::move(cancel);
    d->statement = statement;
    d->multi = curl_multi_init();
    d->easy = curl_easy_init();
    if (!d->multi || !d->easy) {
        *error = "out of memory";
        return nullptr;
    }
    const bool ipv6 = settings.host.find(':') != std::string::npos;
    const std::string url = std::string(settings.tls ? "https://" : "http://") + (ipv6 ? "[" : "") + settings.host +
                            (ipv6 ? "]" : "") + ":" + std::to_string(settings.port) +
                            "/?database=" + percentEncoded(settings.database) + "&query_id=" +
                            percentEncoded(queryId) + "&default_format=TabSeparatedWithNamesAndTypes";
    d->headers = curl_slist_append(d->headers, ("X-ClickHouse-User: " + settings.user).c_str());
    d->headers = curl_slist_append(d->headers, ("X-ClickHouse-Key: " + settings.password).c_str());
    // An empty value removes the header libcurl may add to larger POSTs; with it, an interim
    // answer's blank line would set headersDone too early.
    d->headers = curl_slist_append(d->headers, "Expect:");
    d->headers = curl_slist_append(d->headers, "Content-Type: text/plain; charset=UTF-8");
    CURL* easy = d->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, d->headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // Hands over the pointer to the member copy, not to the caller's string. The size is given as
    // well, so a NUL byte inside the statement does not end it.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, d->statement.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(d->statement.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, d);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, d);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, d);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, d->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
    if (timeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_multi_add_handle(d->multi, easy);

    // Stops at the end of the headers, not of the body, so a long result can be read while it
    // arrives. Some of the body may be buffered by then.
    while (!d->headersDone && !d->finished) {
        if (!stream->pump(error)) {
            // An error answer cut short is told by its start.
            if (!d->errorCut)
                return nullptr;
            // pump fails only with finished set, so the loop ends here and the status check below
            // reports the text kept.
            error->clear();
        }
    }
    if (d->finished && d->result != CURLE_OK && !d->errorCut) {
        stream->pump(error);
        return nullptr;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        std::string ignored;
        // Whether the rest arrives does not matter: what was received is the reason, and an empty
        // body falls back to the status number.
        stream->drain(&ignored);
        const std::string text = trimmed(errorTextStart(d->body));
        *error = text.empty() ? "the server answered HTTP status " + std::to_string(status) : text;
        return nullptr;
    }
    return stream;
}

bool ClickHouseHttpStream::pump(std::string* error)
{
    // After the end libcurl is not touched again, and every further call gives the same outcome.
    // The calls of pump to itself below set finished first, so they come straight here.
    if (d->finished) {
        if (d->result == CURLE_OK)
            return true;
        if (d->result == CURLE_ABORTED_BY_CALLBACK)
            *error = "query cancelled";
        else if (d->result == CURLE_GOT_NOTHING)
            // Something listens there but says nothing: the native-protocol
            // port (9000) or another service, not the HTTP interface.
            *error = "Empty reply from server: the port is not ClickHouse's HTTP interface (8123, or 8443 with TLS)";
        else
            *error = d->errorBuffer[0] ? d->errorBuffer : curl_easy_strerror(d->result);
        return false;
    }
    // The progress callback runs only inside libcurl, so a cancel set between two calls is caught
    // here.
    if (d->cancel && d->cancel->load()) {
        d->finished = true;
        d->result = CURLE_ABORTED_BY_CALLBACK;
        return pump(error);
    }
    // Keep the buffer small: drop what was read once it is most of it. Only
    // here, before reading on, do lent lines move.
    if (d->consumed > 65536 && d->consumed * 2 > d->body.size()) {
        // What moves down is smaller than what is dropped: with 70000 of 100000 bytes read, 30000
        // move. Over a long result the moving thus costs less than the reading.
        d->body.erase(0, d->consumed);
        d->consumed = 0;
    }
    int running = 0;
    const CURLMcode code = curl_multi_perform(d->multi, &running);
    if (code != CURLM_OK) {
        d->finished = true;
        // Any code but CURLE_OK would do; the reason shown is the text copied into errorBuffer.
        d->result = CURLE_FAILED_INIT;
        std::strncpy(d->errorBuffer, curl_multi_strerror(code), CURL_ERROR_SIZE - 1);
        return pump(error);
    }
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(d->multi, &pending)) {
        if (message->msg == CURLMSG_DONE) {
            d->finished = true;
            d->result = message->data.result;
        }
    }
    if (d->finished)
        return pump(error);
    // Waits at most 100 ms for the connection, which bounds how long a cancel goes unnoticed.
    // Returning without new data is normal, so callers loop.
    if (running)
        curl_multi_poll(d->multi, nullptr, 0, 100, nullptr);
    return true;
}

bool ClickHouseHttpStream::readLine(std::string* line, std::string* error)
{
    char* data = nullptr;
    size_t length = 0;
    if (!nextLine(&data, &length, error))
        return false;
    // The copy stays valid when later reads move the buffer.
    line->assign(data, length);
    return true;
}

bool ClickHouseHttpStream::takeLine(char** line, size_t* length)
{
    // The format writes a line break inside a value as an escape, so a raw one ends the row. From
    // "a\tb\nc" the first call lends 3 bytes and sets consumed to 4; "c" waits for more.
    char* const start = d->body.data() + d->consumed;
    const auto* found = static_cast<const char*>(std::memchr(start, '\n', d->body.size() - d->consumed));
    if (!found)
        return false;
    *line = start;
    *length = size_t(found - start);
    d->consumed += *length + 1;
    return true;
}

bool ClickHouseHttpStream::nextLine(char** line, size_t* length, std::string* error)
{
    for (;;) {
        // Buffered lines go out before the transfer's state is looked at, so rows received ahead
        // of a failure still reach the caller, and the error comes after them.
        if (takeLine(line, length))
            return true;
        if (d->finished && d->result == CURLE_OK) {
            if (d->consumed >= d->body.size())
                return false;
            // A last line without its line break.
            *line = d->body.data() + d->consumed;
            *length = d->body.size() - d->consumed;
            // Marks the rest as read, so the next call answers false.
            d->consumed = d->body.size();
            return true;
        }
        if (!pump(error))
            return false;
    }
}

bool ClickHouseHttpStream::atEnd(std::string* error)
{
    // A failure also answers true, with *error set, so the caller has to look at the error to tell
    // it from a good end.
    while (d->consumed >= d->body.size()) {
        if (d->finished)
            return d->result == CURLE_OK || !pump(error);
        if (!pump(error))
            return true;
    }
    return false;
}

bool ClickHouseHttpStream::drain(std::string* error)
{
    while (!d->finished)
        if (!pump(error))
            return false;
    // Asks once more so that a transfer that had failed before this call still fills *error. The
    // body is kept, not discarded; start takes the server's error text from it.
    return pump(error);
}
