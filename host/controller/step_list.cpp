/*
 * Turns the viewer's status into a menu of steps worked by keys and pointer. The entries are built
 * afresh from the status on each key, choice and jump, so the object keeps just whether it is
 * open, the chosen entry and the first entry in view. A jump is not carried out here: it is
 * appended to the caller's requests as a SeekTo.
 */
#include "host/controller/step_list.h"

#include <algorithm>

#include "host/controller/clock_text.h"

namespace host {

std::vector<StepEntry> StepEntries(const ViewerStatus& status) {
  std::vector<StepEntry> entries;
  // A negative time marks a step whose beginning is not known. It gets no entry, so an entry's
  // index can be lower than its step's.
  for (size_t i = 0; i < status.steps.size(); ++i)
    if (status.steps[i] >= 0) entries.push_back(StepEntry{int(i), StepLabel(int(i)), ClockText(status.steps[i])});
  return entries;
}

int ShownEntry(const std::vector<StepEntry>& entries, const ViewerStatus& status) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].step == status.shown.step) return int(i);
  return -1;
}

void StepList::Toggle(const ViewerStatus& status) {
  open_ = !open_;
  if (open_) chosen_ = std::max(ShownEntry(StepEntries(status), status), 0);
}

bool StepList::Key(std::string_view name, const ViewerStatus& status, Requests& out) {
  if (!open_) return false;
  // This is -1 for an empty list; Choose clamps it to 0.
  const int last = int(StepEntries(status).size()) - 1;
  if (name == "Up")
    Choose(chosen_ - 1, status);
  else if (name == "Down")
    Choose(chosen_ + 1, status);
  else if (name == "Home")
    Choose(0, status);
  else if (name == "End")
    Choose(last, status);
  else if (name == "Enter")
    Jump(chosen_, status, out);
  else if (name == "Escape")
    Close();
  else
    return false;
  return true;
}

void StepList::Choose(int entry, const ViewerStatus& status) {
  chosen_ = std::clamp(entry, 0, std::max(int(StepEntries(status).size()) - 1, 0));
}

void StepList::Jump(int entry, const ViewerStatus& status, Requests& out) {
  const std::vector<StepEntry> entries = StepEntries(status);
  // Enter on an empty list ends here: nothing is requested and the list stays open, though Key
  // still reports the key as taken.
  if (entry < 0 || entry >= int(entries.size())) return;
  out.push_back(SeekTo(ShowTarget::Step(entries[size_t(entry)].step)));
  Close();
}

int StepList::FirstShown(int rows, int entries) {
  rows = std::max(rows, 1);
  // With chosen_ 7, rows 5 and first_ 0 the bounds are 3 and 7, so first_ becomes 3. At least one
  // row is assumed above, which keeps the lower bound from passing the upper.
  first_ = std::clamp(first_, chosen_ - rows + 1, chosen_);
  first_ = std::clamp(first_, 0, std::max(entries - rows, 0));
  return first_;
}

}  // namespace host
