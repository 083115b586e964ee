#pragma once

#include <zip.h>

#include <QBCore/Platform/QBLoadedLibrary.h>

class QBError;

// libzip's functions the archives call, each named as the C function,
// opened at the first archive read or written rather than with the program.
// Whoever holds an archive has had the table already, and takes it from
// loaded().
#define QB_LIBZIP_FUNCTIONS(F) \
    F(zip_close) \
    F(zip_discard) \
    F(zip_error_fini) \
    F(zip_error_init_with_code) \
    F(zip_error_strerror) \
    F(zip_fclose) \
    F(zip_file_add) \
    F(zip_file_strerror) \
    F(zip_fopen_index) \
    F(zip_fread) \
    F(zip_get_name) \
    F(zip_get_num_entries) \
    F(zip_open) \
    F(zip_source_file) \
    F(zip_source_free) \
    F(zip_stat_index) \
    F(zip_stat_init) \
    F(zip_strerror)

struct QBLibZip {
    QB_LIBZIP_FUNCTIONS(QB_LOADED_FUNCTION)

    // The table, the library loaded at the first call; null when it cannot
    // be loaded or lacks a function, with the error naming the library and
    // the loader's reason.
    static const QBLibZip* shared(QBError* error = nullptr);
    // The table for whoever holds an archive, who had it from
    // shared() already: never null (the program stops, naming the library,
    // if it could not be loaded).
    static const QBLibZip* loaded();
};
