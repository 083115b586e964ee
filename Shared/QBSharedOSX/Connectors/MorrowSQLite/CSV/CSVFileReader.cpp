#include "CSV/CSVFileReader.h"

#include "CSV/CSVFileAllowList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemErrorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The opened file must still be the one that was checked: a link swapped into
// the path between the check and the open would otherwise be followed.
bool isSameFile(int fd, const std::string& canonicalPath)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(descriptorPath(fd).c_str(), target.data(), target.size());
    if (length >= 0 && static_cast<size_t>(length) < target.size()) {
        target.resize(static_cast<size_t>(length));
        return target == canonicalPath;
    }
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(canonicalPath.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

csv_file* readerOnDescriptor(int fd, char separator, char quote, std::string* errorText)
{
    FILE* file = ::fdopen(fd, "r");
    if (!file) {
        if (errorText)
            *errorText = systemErrorText(errno);
        ::close(fd);
        return nullptr;
    }
    auto* reader = new (std::nothrow) csv_file;
    if (!reader) {
        std::fclose(file);
        return nullptr;
    }
    reader->file = file;
    reader->separator = separator;
    reader->quote = quote;
    return reader;
}

} // namespace

csv_file* csvfile_open(const char* path, const std::string& mode, std::string* errorText)
{
    char* resolved = ::realpath(path, nullptr);
    if (!resolved) {
        if (errorText)
            *errorText = systemErrorText(errno);
        return nullptr;
    }
    const std::string canonical(resolved);
    std::free(resolved);
    if (!CSVFileAllowList::sharedInstance().isCanonicalPathAllowed(canonical)) {
        if (errorText)
            *errorText = "Access to this file has not been granted.";
        return nullptr;
    }
    // Non-blocking so that a FIFO cannot hang the open; it is refused below.
    const int fd = ::open(canonical.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errorText)
            *errorText = systemErrorText(errno);
        return nullptr;
    }
    struct stat status {};
    std::string refusal;
    if (::fstat(fd, &status) != 0)
        refusal = systemErrorText(errno);
    else if (S_ISDIR(status.st_mode))
        refusal = systemErrorText(EISDIR);
    else if (!S_ISREG(status.st_mode))
        refusal = "Not a regular file.";
    else if (!isSameFile(fd, canonical))
        refusal = "Access to this file has not been granted.";
    if (!refusal.empty()) {
        ::close(fd);
        if (errorText)
            *errorText = refusal;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    char separator = ';';
    char quote = '"';
    if (!mode.empty() && mode[0] != '\0') {
        separator = mode[0];
        if (mode.size() > 1 && mode[1] != '\0')
            quote = mode[1];
    }
    return readerOnDescriptor(fd, separator, quote, errorText);
}

csv_file* csvfile_reopen(const csv_file* reader, std::string* errorText)
{
    // Through the descriptor, not the path: the same file whatever the path names now.
    const int fd = ::open(descriptorPath(::fileno(reader->file)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errorText)
            *errorText = systemErrorText(errno);
        return nullptr;
    }
    return readerOnDescriptor(fd, reader->separator, reader->quote, errorText);
}

int csvfile_read(csv_file* reader)
{
    if (reader->eof)
        return -1;
    const ssize_t length = ::getline(&reader->line, &reader->capacity, reader->file);
    if (length <= 0) {
        reader->eof = 1;
        return -1;
    }
    char* line = reader->line;
    const auto size = static_cast<size_t>(length);
    if (line[size - 1] != '\n') {
        // The last line of a file without a final line feed.
        if (reader->capacity < size + 2) {
            char* grown = static_cast<char*>(std::realloc(line, size + 2));
            if (!grown) {
                reader->eof = 1;
                return -1;
            }
            reader->line = line = grown;
            reader->capacity = size + 2;
        }
        line[size] = '\n';
        line[size + 1] = '\0';
    }
    // A line ending in CR LF ends at the CR, even inside quotes.
    if (char* carriageReturn = static_cast<char*>(std::memchr(line, '\r', size)))
        *carriageReturn = '\n';

    std::vector<char*> fields;
    char* start = line;
    for (;;) {
        fields.push_back(start);
        char* end = find_field_end(start, reader->separator, reader->quote);
        if (!end) {
            reader->eof = 1;
            return -1;
        }
        const char ending = *end;
        *end = '\0';
        if (ending == '\n')
            break;
        start = end + 1;
    }
    reader->nfields = static_cast<int>(fields.size());
    reader->fields = std::move(fields);
    return 0;
}

int csvfile_columns(const csv_file* reader)
{
    return reader->eof ? -1 : reader->nfields;
}

const char* csvfile_field(const csv_file* reader, int index)
{
    if (index < 0 || reader->eof || index >= reader->nfields)
        return nullptr;
    return reader->fields[static_cast<size_t>(index)];
}

int csvfile_eof(const csv_file* reader)
{
    return reader->eof;
}

void csvfile_rewind(csv_file* reader)
{
    reader->eof = 0;
    std::rewind(reader->file);
}

long long csvfile_tell(const csv_file* reader)
{
    return ::ftello(reader->file);
}

void csvfile_close(csv_file* reader)
{
    if (!reader)
        return;
    if (reader->file)
        std::fclose(reader->file);
    std::free(reader->line);
    delete reader;
}

char* find_field_end(char* text, char separator, char quote)
{
    bool insideQuotes = false;
    for (char* p = text;; ++p) {
        const char c = *p;
        if (c == '\n')
            return p;
        if (c == '\0') {
            // Only a zero byte inside the line gets here now that every line ends in a line feed.
            std::fputs("csvfile: Unecpected end of line!\n", stderr);
            return nullptr;
        }
        if (c == separator && !insideQuotes)
            return p;
        if (c == quote)
            insideQuotes = !insideQuotes;
    }
}

char* csv_unquote(char* text, char quote)
{
    if (!text || text[0] != quote)
        return text;
    char* out = text;
    const char* in = text + 1;
    while (*in) {
        if (in[0] == quote && in[1] == quote) {
            *out++ = quote;
            in += 2;
        } else {
            *out++ = *in++;
        }
    }
    if (out > text && out[-1] == quote)
        --out;
    *out = '\0';
    return text;
}
