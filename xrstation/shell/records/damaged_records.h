// Walks on the patient file that meet a damaged record (status 2): the
// record manager stands on it, so the walk says so once and goes on past it
// rather than ending there (a later patient would not be found, and one
// made for want of finding it would be a duplicate).
#pragma once

#include <functional>

class DamagedRecordSkip {
  public:
    // The status of the walk's step past any damaged records: while `status`
    // is 2, the first time said to the user, `step` is taken again (at most
    // kMostInARow times, for a record manager that does not move on).
    int past(int status, const std::function<int()>& step);
    // Damaged records met so far.
    int skipped() const { return skipped_; }

    static constexpr int kMostInARow = 1000;

  private:
    bool told_ = false;
    int skipped_ = 0;
};
