#pragma once

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <QBCore/Platform/QBLoadedLibrary.h>

class QBError;

// libssh's functions the kit calls, each named as the C function: the
// library is opened at the first SSH connection or key read rather than with
// the program. libssh initialises itself (and libcrypto) when it is opened.
// Whoever holds a session, key or channel has had the table already, and
// takes it from loaded().
#define CKO_LIBSSH_FUNCTIONS(F) \
    F(ssh_channel_close) \
    F(ssh_channel_free) \
    F(ssh_channel_is_closed) \
    F(ssh_channel_is_open) \
    F(ssh_channel_new) \
    F(ssh_channel_open_forward) \
    F(ssh_channel_read_nonblocking) \
    F(ssh_channel_send_eof) \
    F(ssh_channel_window_size) \
    F(ssh_channel_write) \
    F(ssh_clean_pubkey_hash) \
    F(ssh_connect) \
    F(ssh_disconnect) \
    F(ssh_event_add_fd) \
    F(ssh_event_add_session) \
    F(ssh_event_dopoll) \
    F(ssh_event_free) \
    F(ssh_event_new) \
    F(ssh_event_remove_fd) \
    F(ssh_event_remove_session) \
    F(ssh_free) \
    F(ssh_get_error) \
    F(ssh_get_fingerprint_hash) \
    F(ssh_get_hexa) \
    F(ssh_get_issue_banner) \
    F(ssh_get_log_level) \
    F(ssh_get_publickey_hash) \
    F(ssh_get_server_publickey) \
    F(ssh_get_serverbanner) \
    F(ssh_get_status) \
    F(ssh_is_connected) \
    F(ssh_key_free) \
    F(ssh_key_is_private) \
    F(ssh_key_type) \
    F(ssh_key_type_from_name) \
    F(ssh_key_type_to_char) \
    F(ssh_new) \
    F(ssh_options_set) \
    F(ssh_pki_import_privkey_base64) \
    F(ssh_pki_import_pubkey_base64) \
    F(ssh_set_blocking) \
    F(ssh_set_log_callback) \
    F(ssh_set_log_level) \
    F(ssh_string_free_char) \
    F(ssh_userauth_kbdint) \
    F(ssh_userauth_kbdint_getinstruction) \
    F(ssh_userauth_kbdint_getname) \
    F(ssh_userauth_kbdint_getnprompts) \
    F(ssh_userauth_kbdint_getprompt) \
    F(ssh_userauth_kbdint_setanswer) \
    F(ssh_userauth_list) \
    F(ssh_userauth_none) \
    F(ssh_userauth_password) \
    F(ssh_userauth_publickey)

struct CkoLibSSH {
    CKO_LIBSSH_FUNCTIONS(QB_LOADED_FUNCTION)

    // The table, the library loaded at the first call; null when it cannot
    // be loaded or lacks a function, with the error naming the library and
    // the loader's reason.
    static const CkoLibSSH* shared(QBError* error = nullptr);
    // The table for whoever holds a session, key or channel, who had it from
    // shared() already: never null (the program stops, naming the library,
    // if it could not be loaded).
    static const CkoLibSSH* loaded();
};
