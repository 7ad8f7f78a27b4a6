// The list of steps a viewer opens over its picture (the key table's S, or
// the bar's control): each step known to begin within the show, with its
// title and the time it begins, the one being shown marked. The arrows
// choose, Enter or a click jumps to the one chosen, Esc closes it. Each face
// draws it its own way (the window over the picture in the intro's font, the
// page as a list of buttons); what its keys do is here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/requests.h"
#include "host/controller/viewer_status.h"

namespace host {

struct StepEntry {
  int step = 0;        // the timeline's index
  std::string title;   // "Landscape"
  std::string time;    // where it begins: "0:44.6"

  bool operator==(const StepEntry&) const = default;
};

// The steps known to begin within the show, in its order.
std::vector<StepEntry> StepEntries(const ViewerStatus& status);
// The entry of the step being shown, or -1 before the first.
int ShownEntry(const std::vector<StepEntry>& entries, const ViewerStatus& status);

class StepList {
 public:
  bool IsOpen() const { return open_; }
  // Opens it with the step being shown chosen, or closes it.
  void Toggle(const ViewerStatus& status);
  void Close() { open_ = false; }

  // A key by its table name while the list is open: Up and Down choose the
  // step before and after, Home and End the first and the last, Enter jumps
  // to the one chosen, Escape closes the list. True when the list took the
  // key; any other goes on to the key table.
  bool Key(std::string_view name, const ViewerStatus& status, Requests& out);
  // The pointer over an entry chooses it.
  void Choose(int entry, const ViewerStatus& status);
  // A jump to an entry: the seek to its step, and the list closes.
  void Jump(int entry, const ViewerStatus& status, Requests& out);
  int Chosen() const { return chosen_; }
  // The first entry to show when only `rows` fit: the chosen one stays in
  // view, moving the entries shown as little as it can.
  int FirstShown(int rows, int entries);

 private:
  bool open_ = false;
  int chosen_ = 0;
  int first_ = 0;
};

}  // namespace host
