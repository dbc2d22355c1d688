#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

// A point in the file steps of the program at which a write is cut short. The steps are the ones the
// program's own code takes (the system calls of SQLite and Qt are not counted): the creation of a file
// (openat with O_CREAT), the bytes written into it, each move of a file to another name (renameat,
// renameat2, or linkat, which gives it a second name), and each removal of a name (unlink, unlinkat).
// The test executable links these calls through counting wrappers (ld --wrap), which act only in a child
// process that run_cut_short armed.
struct CutPoint {
    enum class Step { creation, move, removal };
    enum class Outcome {
        // The process ends there at once, as at a SIGKILL or a power cut: nothing after it runs, no clean-up.
        killed,
        // The step fails with `error_number` (EIO, as on a failing disk), and the program goes on.
        failed,
    };
    Step step = Step::move;
    // Counted from 1 in the child.
    int index = 1;
    // For a creation: the bytes written into the new file before the cut; a failure makes the write
    // after them fail. Unused for a move or a removal, which is cut before it happens.
    long long bytes = 0;
    Outcome outcome = Outcome::killed;
    // What a failing step reports.
    int error_number = EIO;
};

// How the child ended.
enum class ChildEnd {
    // At the cut point, killed.
    cut,
    // The action ran to its end (the cut point never came, or came as a failure) and answered true.
    answered_true,
    answered_false,
    // Anything else: a crash, an exception, a signal.
    broken,
};

// Runs `action` in a child process that is cut short at `point`; without a point the child runs it whole.
// Nothing the child does in memory reaches the caller: only the files it leaves.
ChildEnd run_cut_short(const std::function<bool()>& action, const CutPoint* point = nullptr);

// Called in the child that run_cut_short runs: cuts at `point` instead, its steps counted from this call
// on, so that a test can reach a step the action takes after a moment of its own. For a move that fails,
// `before_next_move` runs right before the move after it, as another program acting between the two does;
// that move then goes on as the system does.
void cut_from_here(const CutPoint& point, const std::function<void()>& before_next_move = {});
// Arms `point`, a failure, in this process while the object lives, for a test that goes on after the failed
// step and looks at what the program says. The steps are counted from the object's making.
class FailingStep {
  public:
    explicit FailingStep(const CutPoint& point);
    ~FailingStep();
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
    // Whether the step came and failed.
    bool failed() const;

  private:
    CutPoint point_;
};

// The steps that decide what a power cut leaves, as this process takes them while the object lives, in
// order: each sync of a file or a folder (fsync, fdatasync), "synced file <path>" and "synced folder
// <path>", and each rename (renameat, renameat2), "moved <path> to <path>"; every path absolute.
class DiskSteps {
  public:
    DiskSteps();
    ~DiskSteps();
    DiskSteps(const DiskSteps&) = delete;
    DiskSteps& operator=(const DiskSteps&) = delete;
    std::vector<std::string> taken() const;
};
