#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Line reader of the CSVFILE module: one physical line per row, cut into
// fields in place. Separator, quote, carriage return and line feed are matched
// as single bytes. Lines have no length limit and a last line without a line
// feed is read as if it had one.
struct csv_file {
    FILE* file = nullptr;
    char* line = nullptr; // getline's buffer, grown as needed
    size_t capacity = 0;
    char separator = ';';
    char quote = '"';
    int eof = 0;
    int nfields = 0;
    std::vector<char*> fields;
};

// Opens a file the allow list grants, without following a link swapped in
// after the check. mode: first byte separator, second byte quote (a missing
// or zero byte keeps the default). On failure returns null and sets errorText.
csv_file* csvfile_open(const char* path, const std::string& mode, std::string* errorText);
// A second reader of the same open file with its own position, so that two
// scans of one table do not disturb each other.
csv_file* csvfile_reopen(const csv_file* reader, std::string* errorText);
// 0 when a line was read, -1 at the end (or when the line cannot be cut).
int csvfile_read(csv_file* reader);
int csvfile_columns(const csv_file* reader);
const char* csvfile_field(const csv_file* reader, int index);
int csvfile_eof(const csv_file* reader);
void csvfile_rewind(csv_file* reader);
long long csvfile_tell(const csv_file* reader);
void csvfile_close(csv_file* reader);

// The byte ending the field that starts at text: the line feed, or the
// separator outside quotes; null when the text ends first.
char* find_field_end(char* text, char separator, char quote);
// Removes one level of quoting in place.
char* csv_unquote(char* text, char quote);
