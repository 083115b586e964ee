/*
 * Opens granted CSV files and reads them one record at a time. csvfile_open checks the path, opens
 * it and checks the descriptor again before a reader is built on it. csvfile_read gathers a record
 * in the reader's buffer, cuts it into fields in place and leaves their quotes on, for csv_unquote
 * to remove. Field pointers point into that buffer, so they last only until the next read or the
 * close. Reaching the end and a malformed record both set eof, and only the latter also sets an
 * error text; csvfile_rewind clears both.
 */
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
    // The form of strerror_r used here returns the text, which may lie outside the buffer, so the
    // returned pointer is what counts.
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
    // A length equal to the buffer's size may be a cut-off path, so it is not trusted and the
    // device and inode are compared instead.
    if (length >= 0 && static_cast<size_t>(length) < target.size()) {
        target.resize(static_cast<size_t>(length));
        return target == canonicalPath;
    }
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(canonicalPath.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// Takes over the descriptor: it is closed on each failure, and on success it belongs to the
// reader's FILE, which csvfile_close closes.
csv_file* readerOnDescriptor(int fd, char separator, char quote, std::string* errorText)
{
    FILE* file = ::fdopen(fd, "r");
    if (!file) {
        // The text is taken before close, which could change errno.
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

csv_file* csvfile_open(const char* path, const std::string& mode, std::string* errorText, const std::string& databasePath)
{
    char* resolved = ::realpath(path, nullptr);
    if (!resolved) {
        if (errorText)
            *errorText = systemErrorText(errno);
        return nullptr;
    }
    const std::string canonical(resolved);
    std::free(resolved);
    // The resolved path is checked and then opened, so a symbolic link is judged by the file it
    // leads to, not by its own name.
    if (!CSVFileAllowList::sharedInstance().isCanonicalPathAllowed(canonical, databasePath)) {
        if (errorText)
            *errorText = "Access to this file has not been granted.";
        return nullptr;
    }
    // Non-blocking so that a FIFO cannot hang the open; it is refused below.
    const int fd = ::open(canonical.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    // O_NOFOLLOW also makes the open fail if the last part of the path has become a link since it
    // was resolved. Links in the folders above are left to isSameFile.
    if (fd < 0) {
        if (errorText)
            *errorText = systemErrorText(errno);
        return nullptr;
    }
    struct stat status {};
    // Stays empty while the file is acceptable, so the refusals share one place that closes the
    // descriptor. The tests look at the open descriptor, not at the path.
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
    // The first character is the separator and the second the quote: "," keeps the double quote,
    // and "|'" sets both. A missing or NUL character keeps its default.
    if (!mode.empty() && mode[0] != '\0') {
        separator = mode[0];
        if (mode.size() > 1 && mode[1] != '\0')
            quote = mode[1];
    }
    return readerOnDescriptor(fd, separator, quote, errorText);
}

// Opening the descriptor's /proc entry gives the new reader its own file position, starting at 0;
// a dup would share the position, and two readers would move each other. The given reader must
// still be open.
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

namespace {

enum class FieldState { Start, Unquoted, Quoted, AfterQuote };

// Setting eof makes later reads return -1 at once, so a malformed record ends the scan until a
// rewind.
int stop(csv_file* reader, std::string message)
{
    reader->error = std::move(message);
    reader->eof = 1;
    return -1;
}

std::string onLine(long long line)
{
    return "CSVFILE: line " + std::to_string(line);
}

// Appends the next physical line to the record, with a line feed even when
// the file's last line has none. False at the end of the file.
bool appendLine(csv_file* reader)
{
    // getline grows the buffer as needed and reports the length, so a NUL byte inside the line is
    // still counted and can be found by csvfile_read.
    const ssize_t length = ::getline(&reader->line, &reader->capacity, reader->file);
    if (length <= 0)
        return false;
    reader->record.append(reader->line, static_cast<size_t>(length));
    if (reader->line[length - 1] != '\n')
        reader->record += '\n';
    return true;
}

} // namespace

// Walks the record one byte at a time through the four states, noting where each field starts and
// ends. For a;"b;c" the starts are 0 and 2 and the ends 1 and 7, as the separator at 4 is inside
// quotes. An empty line gives one empty field, and a trailing separator gives an empty last field.
int csvfile_read(csv_file* reader)
{
    if (reader->eof)
        return -1;
    reader->record.clear();
    reader->rowLine = reader->nextLine;
    if (!appendLine(reader)) {
        reader->eof = 1;
        return -1;
    }

    // Offsets, as the record may grow (and move) while a quoted field spans lines.
    std::vector<size_t> starts;
    std::vector<size_t> ends;
    FieldState state = FieldState::Start;
    long long line = reader->rowLine;
    long long fieldLine = line;
    const char separator = reader->separator;
    const char quote = reader->quote;
    for (size_t i = 0;; ++i) {
        if (i == reader->record.size()) {
            // Only a quoted field runs past the line feed that ends a line.
            if (!appendLine(reader))
                return stop(reader, "CSVFILE: the quoted field that begins on line " + std::to_string(fieldLine)
                                        + " is never closed.");
        }
        const char c = reader->record[i];
        // Lets a carriage return end the record only as part of CR LF. One at the very end of the
        // file passes too, since appendLine adds the line feed.
        const bool lineFeedFollows = i + 1 < reader->record.size() && reader->record[i + 1] == '\n';
        if (c == '\0')
            return stop(reader, onLine(line) + " holds a NUL byte.");
        if (state == FieldState::Start) {
            // Each start gets exactly one end, at a separator or at the line's end, so the two
            // lists have equal length when the loop breaks.
            starts.push_back(i);
            fieldLine = line;
            state = FieldState::Unquoted;
            if (c == quote) {
                state = FieldState::Quoted;
                continue;
            }
        }
        if (state == FieldState::Quoted) {
            // This may close the field or be the first of a doubled pair; the next character
            // decides.
            if (c == quote)
                state = FieldState::AfterQuote;
            else if (c == '\n')
                ++line;
            continue;
        }
        if (state == FieldState::AfterQuote && c == quote) {
            // A doubled quote inside a quoted field.
            state = FieldState::Quoted;
            continue;
        }
        if (c == separator) {
            ends.push_back(i);
            state = FieldState::Start;
            continue;
        }
        if (c == '\r' && !lineFeedFollows)
            return stop(reader, onLine(line) + " has a carriage return without a line feed.");
        if (c == '\n' || c == '\r') {
            ends.push_back(i);
            break;
        }
        if (state == FieldState::AfterQuote)
            return stop(reader, onLine(line) + " has text after the closing quote of a field.");
    }
    reader->nextLine = line + 1;

    std::vector<char*> fields;
    fields.reserve(starts.size());
    char* bytes = reader->record.data();
    for (size_t field = 0; field < starts.size(); ++field) {
        // Written only once the record is complete, because a NUL put in while scanning would
        // overwrite bytes still to be examined. It replaces the separator or line ending, so no
        // field loses a character.
        bytes[ends[field]] = '\0';
        fields.push_back(bytes + starts[field]);
    }
    reader->nfields = static_cast<int>(fields.size());
    reader->fields = std::move(fields);
    return 0;
}

int csvfile_columns(const csv_file* reader)
{
    // -1 after the end or an error, even though the last record's fields are still stored.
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
    // Turns nonzero only when a read finds no further record or fails, not when the last record is
    // returned.
    return reader->eof;
}

void csvfile_rewind(csv_file* reader)
{
    reader->eof = 0;
    reader->error.clear();
    reader->nextLine = 1;
    reader->rowLine = 0;
    std::rewind(reader->file);
}

long long csvfile_tell(const csv_file* reader)
{
    // The position after the last line read, which is where the next record begins, not where the
    // current one did.
    return ::ftello(reader->file);
}

void csvfile_close(csv_file* reader)
{
    if (!reader)
        return;
    if (reader->file)
        std::fclose(reader->file);
    // getline allocates this buffer with malloc, so it needs free rather than delete.
    std::free(reader->line);
    delete reader;
}

// Works in place: the result is never longer than the input, and writing stays behind reading
// because the opening quote is skipped. A field that does not begin with the quote is returned
// unchanged.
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
    // The closing quote has been copied like any other character and is dropped here. For "a""b"
    // the loop writes a"b" and this leaves a"b.
    if (out > text && out[-1] == quote)
        --out;
    *out = '\0';
    return text;
}
