// The list of steps as the window shows it: a dark panel over the middle of
// the picture, above the control bar's place, in the intro's font: a
// heading, a row for each step (its title and the time it begins, the one
// chosen lit, the one being shown marked) and a line that says what the keys
// do. Where not all rows fit, those around the chosen one show, with an
// arrow where more lie above or below.
#pragma once
#include <cstdint>
#include <vector>

#include "host/controller/step_list.h"
#include "host/window/layer.h"

namespace host {

struct StepListView {
  std::vector<StepEntry> entries;
  int chosen = 0;
  int shown = -1;   // the entry of the step being shown, -1 for none
  int first = 0;    // the first entry on the panel

  bool operator==(const StepListView&) const = default;
};

class StepListLayout {
 public:
  // Over a picture of that size, at the control bar's scale, clear of the
  // picture's bottom `below` pixels (the bar and the status line) and of a
  // margin all round.
  StepListLayout(int pictureWidth, int pictureHeight, int scale, int below, int margin, int entries);

  // The panel, relative to the picture.
  const Box& Panel() const { return panel_; }
  // How many rows the panel holds.
  int Rows() const { return rows_; }
  int Scale() const { return k_; }
  // The panel's row at a point relative to the picture, 0 to Rows() - 1;
  // -1 off the rows.
  int RowAt(int x, int y) const;
  bool OnPanel(int x, int y) const;

 private:
  int k_, rows_;
  Box panel_;
};

// The panel's pixels into the layer, at the layout's place.
void DrawStepList(const StepListLayout& layout, const StepListView& view, Layer& layer);

}  // namespace host
