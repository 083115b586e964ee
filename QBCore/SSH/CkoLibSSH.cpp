#include "CkoLibSSH.h"

#include "Platform/QBLoadedLibrary.h"

const CkoLibSSH* CkoLibSSH::shared(QBError* error)
{
    static CkoLibSSH table;
    static QBLoadedLibrary loader(QStringLiteral("The SSH library"), "libssh.so.4");
    const bool loaded = loader.load(
        [] {
            loader.resolve(table.ssh_channel_close, "ssh_channel_close");
            loader.resolve(table.ssh_channel_free, "ssh_channel_free");
            loader.resolve(table.ssh_channel_is_closed, "ssh_channel_is_closed");
            loader.resolve(table.ssh_channel_is_open, "ssh_channel_is_open");
            loader.resolve(table.ssh_channel_new, "ssh_channel_new");
            loader.resolve(table.ssh_channel_open_forward, "ssh_channel_open_forward");
            loader.resolve(table.ssh_channel_read_nonblocking, "ssh_channel_read_nonblocking");
            loader.resolve(table.ssh_channel_send_eof, "ssh_channel_send_eof");
            loader.resolve(table.ssh_channel_window_size, "ssh_channel_window_size");
            loader.resolve(table.ssh_channel_write, "ssh_channel_write");
            loader.resolve(table.ssh_clean_pubkey_hash, "ssh_clean_pubkey_hash");
            loader.resolve(table.ssh_connect, "ssh_connect");
            loader.resolve(table.ssh_disconnect, "ssh_disconnect");
            loader.resolve(table.ssh_event_add_fd, "ssh_event_add_fd");
            loader.resolve(table.ssh_event_add_session, "ssh_event_add_session");
            loader.resolve(table.ssh_event_dopoll, "ssh_event_dopoll");
            loader.resolve(table.ssh_event_free, "ssh_event_free");
            loader.resolve(table.ssh_event_new, "ssh_event_new");
            loader.resolve(table.ssh_event_remove_fd, "ssh_event_remove_fd");
            loader.resolve(table.ssh_event_remove_session, "ssh_event_remove_session");
            loader.resolve(table.ssh_free, "ssh_free");
            loader.resolve(table.ssh_get_error, "ssh_get_error");
            loader.resolve(table.ssh_get_fingerprint_hash, "ssh_get_fingerprint_hash");
            loader.resolve(table.ssh_get_hexa, "ssh_get_hexa");
            loader.resolve(table.ssh_get_issue_banner, "ssh_get_issue_banner");
            loader.resolve(table.ssh_get_log_level, "ssh_get_log_level");
            loader.resolve(table.ssh_get_publickey_hash, "ssh_get_publickey_hash");
            loader.resolve(table.ssh_get_server_publickey, "ssh_get_server_publickey");
            loader.resolve(table.ssh_get_serverbanner, "ssh_get_serverbanner");
            loader.resolve(table.ssh_get_status, "ssh_get_status");
            loader.resolve(table.ssh_is_connected, "ssh_is_connected");
            loader.resolve(table.ssh_key_free, "ssh_key_free");
            loader.resolve(table.ssh_key_is_private, "ssh_key_is_private");
            loader.resolve(table.ssh_key_type, "ssh_key_type");
            loader.resolve(table.ssh_key_type_from_name, "ssh_key_type_from_name");
            loader.resolve(table.ssh_key_type_to_char, "ssh_key_type_to_char");
            loader.resolve(table.ssh_new, "ssh_new");
            loader.resolve(table.ssh_options_set, "ssh_options_set");
            loader.resolve(table.ssh_pki_import_privkey_base64, "ssh_pki_import_privkey_base64");
            loader.resolve(table.ssh_pki_import_pubkey_base64, "ssh_pki_import_pubkey_base64");
            loader.resolve(table.ssh_set_blocking, "ssh_set_blocking");
            loader.resolve(table.ssh_set_log_callback, "ssh_set_log_callback");
            loader.resolve(table.ssh_set_log_level, "ssh_set_log_level");
            loader.resolve(table.ssh_string_free_char, "ssh_string_free_char");
            loader.resolve(table.ssh_userauth_kbdint, "ssh_userauth_kbdint");
            loader.resolve(table.ssh_userauth_kbdint_getinstruction, "ssh_userauth_kbdint_getinstruction");
            loader.resolve(table.ssh_userauth_kbdint_getname, "ssh_userauth_kbdint_getname");
            loader.resolve(table.ssh_userauth_kbdint_getnprompts, "ssh_userauth_kbdint_getnprompts");
            loader.resolve(table.ssh_userauth_kbdint_getprompt, "ssh_userauth_kbdint_getprompt");
            loader.resolve(table.ssh_userauth_kbdint_setanswer, "ssh_userauth_kbdint_setanswer");
            loader.resolve(table.ssh_userauth_list, "ssh_userauth_list");
            loader.resolve(table.ssh_userauth_none, "ssh_userauth_none");
            loader.resolve(table.ssh_userauth_password, "ssh_userauth_password");
            loader.resolve(table.ssh_userauth_publickey, "ssh_userauth_publickey");
        },
        error);
    return loaded ? &table : nullptr;
}
