#pragma once

// What a client adopts when its session may read backslashes in string
// literals either way, as a statement of a script can switch it (MySQL's
// NO_BACKSLASH_ESCAPES): a script run on it is then split as the session
// reads it at each statement, as the engine's own client does.
class MorrowStringModeClient {
public:
    virtual ~MorrowStringModeClient() = default;
    // Whether the session reads backslash escapes in strings now, as the
    // server's last answer on it said.
    virtual bool sessionReadsBackslashEscapes() = 0;
};
