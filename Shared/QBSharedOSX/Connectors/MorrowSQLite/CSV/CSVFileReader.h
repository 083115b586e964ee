#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Row reader of the CSVFILE module: one row per record, cut into fields in
// place. A field that begins with the quote is quoted: it runs to its closing
// quote (a doubled quote stands for one) and may span lines; a quote anywhere
// else is an ordinary byte. Separator, quote, carriage return and line feed
// are matched as single bytes. Rows have no length limit and a last line
// without a line feed is read as if it had one. Text the reader cannot take
// as written (a NUL byte, a carriage return without a line feed outside
// quotes, text after a closing quote, a quoted field never closed) stops the
// reading with an error naming the line, so nothing is dropped unseen.
struct csv_file {
    FILE* file = nullptr;
    char* line = nullptr; // getline's buffer, grown as needed
    size_t capacity = 0;
    std::string record; // the current row's bytes, fields ended by NUL bytes
    char separator = ';';
    char quote = '"';
    int eof = 0;
    int nfields = 0;
    std::vector<char*> fields;
    long long rowLine = 0; // physical line (from 1) on which the current row begins
    long long nextLine = 1; // physical line of the next byte to read
    std::string error; // why the last read failed; empty at the end of the file
};

// Opens a file the allow list grants, without following a link swapped in
// after the check. mode: first byte separator, second byte quote (a missing
// or zero byte keeps the default). databasePath is the file of the database
// opening it (for the copies only their own database may open). On failure
// returns null and sets errorText.
csv_file* csvfile_open(const char* path, const std::string& mode, std::string* errorText,
                       const std::string& databasePath = {});
// A second reader of the same open file with its own position, so that two
// scans of one table do not disturb each other.
csv_file* csvfile_reopen(const csv_file* reader, std::string* errorText);
// 0 when a row was read; -1 at the end, or on malformed text with the reason
// in the reader's error.
int csvfile_read(csv_file* reader);
int csvfile_columns(const csv_file* reader);
const char* csvfile_field(const csv_file* reader, int index);
int csvfile_eof(const csv_file* reader);
void csvfile_rewind(csv_file* reader);
long long csvfile_tell(const csv_file* reader);
void csvfile_close(csv_file* reader);

// Removes one level of quoting in place.
char* csv_unquote(char* text, char quote);
