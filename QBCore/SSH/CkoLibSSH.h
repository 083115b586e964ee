#pragma once

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

class QBError;

// libssh's functions the kit calls, each named as the C function: the
// library is opened at the first SSH connection or key read rather than with
// the program. libssh initialises itself (and libcrypto) when it is opened.
// Whoever holds a session, key or channel has had the table already, so
// shared() is never null for it.
struct CkoLibSSH {
    decltype(&::ssh_channel_close) ssh_channel_close = nullptr;
    decltype(&::ssh_channel_free) ssh_channel_free = nullptr;
    decltype(&::ssh_channel_is_closed) ssh_channel_is_closed = nullptr;
    decltype(&::ssh_channel_is_open) ssh_channel_is_open = nullptr;
    decltype(&::ssh_channel_new) ssh_channel_new = nullptr;
    decltype(&::ssh_channel_open_forward) ssh_channel_open_forward = nullptr;
    decltype(&::ssh_channel_read_nonblocking) ssh_channel_read_nonblocking = nullptr;
    decltype(&::ssh_channel_send_eof) ssh_channel_send_eof = nullptr;
    decltype(&::ssh_channel_window_size) ssh_channel_window_size = nullptr;
    decltype(&::ssh_channel_write) ssh_channel_write = nullptr;
    decltype(&::ssh_clean_pubkey_hash) ssh_clean_pubkey_hash = nullptr;
    decltype(&::ssh_connect) ssh_connect = nullptr;
    decltype(&::ssh_disconnect) ssh_disconnect = nullptr;
    decltype(&::ssh_event_add_fd) ssh_event_add_fd = nullptr;
    decltype(&::ssh_event_add_session) ssh_event_add_session = nullptr;
    decltype(&::ssh_event_dopoll) ssh_event_dopoll = nullptr;
    decltype(&::ssh_event_free) ssh_event_free = nullptr;
    decltype(&::ssh_event_new) ssh_event_new = nullptr;
    decltype(&::ssh_event_remove_fd) ssh_event_remove_fd = nullptr;
    decltype(&::ssh_event_remove_session) ssh_event_remove_session = nullptr;
    decltype(&::ssh_free) ssh_free = nullptr;
    decltype(&::ssh_get_error) ssh_get_error = nullptr;
    decltype(&::ssh_get_fingerprint_hash) ssh_get_fingerprint_hash = nullptr;
    decltype(&::ssh_get_hexa) ssh_get_hexa = nullptr;
    decltype(&::ssh_get_issue_banner) ssh_get_issue_banner = nullptr;
    decltype(&::ssh_get_log_level) ssh_get_log_level = nullptr;
    decltype(&::ssh_get_publickey_hash) ssh_get_publickey_hash = nullptr;
    decltype(&::ssh_get_server_publickey) ssh_get_server_publickey = nullptr;
    decltype(&::ssh_get_serverbanner) ssh_get_serverbanner = nullptr;
    decltype(&::ssh_get_status) ssh_get_status = nullptr;
    decltype(&::ssh_is_connected) ssh_is_connected = nullptr;
    decltype(&::ssh_key_free) ssh_key_free = nullptr;
    decltype(&::ssh_key_is_private) ssh_key_is_private = nullptr;
    decltype(&::ssh_key_type) ssh_key_type = nullptr;
    decltype(&::ssh_key_type_from_name) ssh_key_type_from_name = nullptr;
    decltype(&::ssh_key_type_to_char) ssh_key_type_to_char = nullptr;
    decltype(&::ssh_new) ssh_new = nullptr;
    decltype(&::ssh_options_set) ssh_options_set = nullptr;
    decltype(&::ssh_pki_import_privkey_base64) ssh_pki_import_privkey_base64 = nullptr;
    decltype(&::ssh_pki_import_pubkey_base64) ssh_pki_import_pubkey_base64 = nullptr;
    decltype(&::ssh_set_blocking) ssh_set_blocking = nullptr;
    decltype(&::ssh_set_log_callback) ssh_set_log_callback = nullptr;
    decltype(&::ssh_set_log_level) ssh_set_log_level = nullptr;
    decltype(&::ssh_string_free_char) ssh_string_free_char = nullptr;
    decltype(&::ssh_userauth_kbdint) ssh_userauth_kbdint = nullptr;
    decltype(&::ssh_userauth_kbdint_getinstruction) ssh_userauth_kbdint_getinstruction = nullptr;
    decltype(&::ssh_userauth_kbdint_getname) ssh_userauth_kbdint_getname = nullptr;
    decltype(&::ssh_userauth_kbdint_getnprompts) ssh_userauth_kbdint_getnprompts = nullptr;
    decltype(&::ssh_userauth_kbdint_getprompt) ssh_userauth_kbdint_getprompt = nullptr;
    decltype(&::ssh_userauth_kbdint_setanswer) ssh_userauth_kbdint_setanswer = nullptr;
    decltype(&::ssh_userauth_list) ssh_userauth_list = nullptr;
    decltype(&::ssh_userauth_none) ssh_userauth_none = nullptr;
    decltype(&::ssh_userauth_password) ssh_userauth_password = nullptr;
    decltype(&::ssh_userauth_publickey) ssh_userauth_publickey = nullptr;

    // The table, the library loaded at the first call; null when it cannot
    // be loaded or lacks a function, with the error naming the library and
    // the loader's reason.
    static const CkoLibSSH* shared(QBError* error = nullptr);
};
