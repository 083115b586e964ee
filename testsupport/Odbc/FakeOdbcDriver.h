#pragma once

// A small ODBC driver for tests, loaded by unixODBC like any driver (its
// library path is the DRIVER of the connection string). It stands in for
// Oracle's driver: each test scripts it with JSON and reads back the SQL it
// received. It shows only how the bridge reads a driver that answers like
// Oracle's (type names, ORA- messages, DBMS_OUTPUT through output
// parameters), not how Oracle's own driver behaves.
//
// Load the library with dlopen(MORROW_FAKE_ODBC_DRIVER, RTLD_NOW | RTLD_LOCAL)
// and look the functions below up with dlsym: linking it would put its ODBC
// entry points in front of the driver manager's.
//
// The script:
//   {"connectError": {"state": "28000", "message": "ORA-01017: ..."},
//    "rules": [{"match": "FROM emp",              // a part of the SQL text
//               "columns": [{"name": "ID", "type": "NUMBER", "numeric": true},
//                           {"name": "DATA", "type": "BLOB", "binary": true}],
//               "rows": [["1", {"hex": "01AB"}], [null, ""]],  // hex: any bytes
//               "rowCount": 3,                      // for statements without rows
//               "error": {"state": "42S22", "native": 904, "message": "ORA-00904: ..."},
//               "waitForCancel": true,              // blocks until SQLCancel
//               "returning": "AAAR3sAAEAAAACXAAB"}], // RETURNING … INTO ?'s value
// (without one a RETURNING … INTO ? gets a new ROWID-like text a statement)
//    "output": ["line 1", "line 2"]}                // DBMS_OUTPUT.GET_LINE lines
// A statement no rule matches succeeds without rows.
extern "C" {
using MorrowFakeOdbcScriptFunction = void (*)(const char* json);
// A JSON object {"connections": [...], "statements": [...]} of what the
// driver received since the last script; free with MorrowFakeOdbcFreeFunction.
using MorrowFakeOdbcReceivedFunction = char* (*)();
using MorrowFakeOdbcFreeFunction = void (*)(char* text);
// Asked about each statement before the script's rules: one rule (as JSON,
// its "match" ignored) allocated with malloc, which the driver frees, or null
// to leave the statement to the rules. Set with MorrowFakeOdbcSetResponderFunction
// (null: none); it runs on the thread that executes the statement.
using MorrowFakeOdbcResponderFunction = char* (*)(const char* sql);
using MorrowFakeOdbcSetResponderFunction = void (*)(MorrowFakeOdbcResponderFunction responder);
}

#define MORROW_FAKE_ODBC_SCRIPT "morrow_fake_odbc_script"
#define MORROW_FAKE_ODBC_RECEIVED "morrow_fake_odbc_received"
#define MORROW_FAKE_ODBC_FREE "morrow_fake_odbc_free"
#define MORROW_FAKE_ODBC_RESPONDER "morrow_fake_odbc_responder"
