#include "QBLibZip.h"

#include "Platform/QBLoadedLibrary.h"

const QBLibZip* QBLibZip::shared(QBError* error)
{
    static QBLibZip table;
    static QBLoadedLibrary loader(QStringLiteral("The zip library"), "libzip.so.4");
    const bool loaded = loader.load(
        [] {
            loader.resolve(table.zip_close, "zip_close");
            loader.resolve(table.zip_discard, "zip_discard");
            loader.resolve(table.zip_error_fini, "zip_error_fini");
            loader.resolve(table.zip_error_init_with_code, "zip_error_init_with_code");
            loader.resolve(table.zip_error_strerror, "zip_error_strerror");
            loader.resolve(table.zip_fclose, "zip_fclose");
            loader.resolve(table.zip_file_add, "zip_file_add");
            loader.resolve(table.zip_file_strerror, "zip_file_strerror");
            loader.resolve(table.zip_fopen_index, "zip_fopen_index");
            loader.resolve(table.zip_fread, "zip_fread");
            loader.resolve(table.zip_get_name, "zip_get_name");
            loader.resolve(table.zip_get_num_entries, "zip_get_num_entries");
            loader.resolve(table.zip_open, "zip_open");
            loader.resolve(table.zip_source_file, "zip_source_file");
            loader.resolve(table.zip_source_free, "zip_source_free");
            loader.resolve(table.zip_stat_index, "zip_stat_index");
            loader.resolve(table.zip_stat_init, "zip_stat_init");
            loader.resolve(table.zip_strerror, "zip_strerror");
        },
        error);
    return loaded ? &table : nullptr;
}
