#pragma once

// A fault in the file calls that SQLite itself makes, which the cut points of kill_points.h do not see:
// SQLite is the system's library, linked as it is. It makes them through its default VFS's table of
// system calls, the program's VFS included; while this object lives, its own stand there, in this process.
class SqliteFault {
  public:
    enum class Kind {
        // The N-th write into a file (pwrite64) fails with EIO; the others go through.
        write_fails,
        // The N-th removal of a journal, at the end of a commit once its pages are written and synced:
        // another program (a sync client, a cleaner) took the journal away just before, and SQLite's own
        // removal finds nothing there (ENOENT).
        journal_taken_away,
        // As journal_taken_away, and the other program puts a FIFO at the journal's name: nothing can read
        // the file until it is moved away.
        journal_replaced_by_fifo,
        // The N-th removal of a journal fails with EIO, and the journal stays.
        journal_stays,
    };
    SqliteFault(Kind kind, int index = 1);
    ~SqliteFault();
    SqliteFault(const SqliteFault&) = delete;
    SqliteFault& operator=(const SqliteFault&) = delete;

    // Whether the N-th call came.
    bool came() const;
};
