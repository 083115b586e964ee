#pragma once

// The refresh flag of an entry a search or picker copy is made of (a server
// root, a database): the copy stands apart from the tree and never reloads;
// the entry read back from the saved tree reloads again.
class MorrowDatabaseTreeRefreshable {
public:
    bool canRefresh() const { return m_canRefresh; }

protected:
    void setCanRefresh(bool canRefresh) { m_canRefresh = canRefresh; }

private:
    bool m_canRefresh = true;
};
