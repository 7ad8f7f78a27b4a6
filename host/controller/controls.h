// The control bar a viewer shows over the bottom of its picture: play and
// pause, the time, the step, a seek bar across the picture's width with a
// mark where each step begins and the part that loops, the list of steps,
// the pace, loop, sound and full screen; the song's rows and a toggle for
// each of its channels beside the sound; over the seek bar where the pointer
// is, the time, the step and the frame there. Each face draws it its own
// way; when it shows and what the pointer does on it is here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/requests.h"
#include "host/controller/viewer_status.h"

namespace host {

// What lies under the pointer: the picture away from the bar, the bar
// between its controls, or one of them.
enum class Control {
  Picture, Bar, Play, Loop, Sound, Fullscreen, Seek, Steps, Speed, Rows, Channel1, Channel2, Channel3, Channel4
};

// Where the pointer is: on one of the bar's controls, on the bar between
// them or on the picture elsewhere; nothing when it is off the picture. Its
// place along the seek bar, 0 to 1, counts while it is on the seek bar or
// drags it.
struct PointerAt {
  std::optional<Control> under;
  double place = 0;
};

// What the bar shows, drawn by each face its own way.
struct BarView {
  std::string time;                 // "0:47.2 / 1:15.9"
  std::string step;
  std::string sound;                // "100%", "off"
  bool paused = false, loop = false, muted = false;   // loop: anything loops
  PlaySpeed speed = PlaySpeed::Normal;
  std::optional<double> played;     // the seek bar's place of the frame on screen, once the length is known
  std::vector<double> marks;        // where each step begins on the seek bar
  std::optional<std::pair<double, double>> range;   // where the part that loops begins and ends on it
  std::optional<double> rangeStart;                 // where a part's first frame was chosen
  std::optional<double> hover;      // the pointer's place on the seek bar
  std::string hoverLabel;           // and the time and step there
  unsigned channelsMuted = 0;       // bit c: channel c + 1's toggle is off
  bool rows = false;                // the rows show (the face's own, which it sets)

  bool operator==(const BarView&) const = default;
};

class ControlBar {
 public:
  // The bar hides this long after the pointer last moved, while the show plays.
  static constexpr double HideAfter = 2.0;

  // The pointer moved over the picture at wall seconds `now`, over `under`.
  void Moved(double now, Control under);
  // The pointer left the picture.
  void Left();
  // A tap on the picture, away from the bar's controls: shows the bar, or
  // hides it if it showed.
  void Tapped(double now, bool paused);
  // The status a face was given: what should be seen at a glance shows the
  // bar, wherever the pointer is. A pause shows it, and it stays while the
  // show is paused; a change of the sound level or of mute shows it as a
  // move of the pointer would.
  void Follow(double now, const ViewerStatus& status);
  bool Shown(double now, bool paused) const;
  // Where the pointer is on the seek bar, as a fraction of its width, while
  // it is over the bar.
  std::optional<double> Hover() const { return hover_; }

  // What the pointer asks for. Over the seek bar, or dragging it, the
  // preview of the frame there, as the place comes to another frame; a
  // press on the seek bar seeks there and
  // starts a drag, which scrubs as the pointer moves (each place asked for
  // replaces the last one not yet taken); a press on a control asks for
  // what it does, on the picture elsewhere to pause or resume. A finger
  // touches what it sees: on a hidden bar, the picture; and its tap on the
  // picture shows or hides the bar instead. A press returns what it was
  // on, for the controls that are the face's own (full screen).
  void PointerMoved(double now, const PointerAt& at, const ViewerStatus& status, Requests& out);
  std::optional<Control> PointerPressed(double now, const PointerAt& at, bool finger, const ViewerStatus& status,
                                        Requests& out);
  // A finger acts on its control as it lifts, where the face needs that (a
  // browser goes full screen only then): what a finger lifts off.
  std::optional<Control> PointerReleased(bool finger);
  bool Dragging() const { return dragging_; }

  // What the bar shows of the status, with the label under the pointer.
  BarView View(const ViewerStatus& status) const;

 private:
  void SeekAt(double place, const ViewerStatus& status, Requests& out) const;
  void PreviewAt(const ViewerStatus& status, Requests& out);

  std::optional<double> movedAt_;   // wall seconds of the last move or tap that showed it
  bool onBar_ = false;              // the pointer rests on the bar's controls
  std::optional<double> hover_;
  bool dragging_ = false;
  std::optional<Control> fingerOn_; // the control a finger went down on
  std::optional<uint64_t> previewed_;   // the frame whose preview the hover asked for last
  struct Followed {
    bool paused;
    int volume;
    bool muted;
  };
  std::optional<Followed> followed_;   // the status last followed
};

// The seek bar: a place along it (0 at the left edge, 1 at the right) as a
// time of the show, and the place of a time.
machine::Time SeekBarTime(double fraction, machine::Time length);
double SeekBarPlace(machine::Time t, machine::Time length);

// What a click or tap on a control asks for; nothing for full screen and
// the list of steps and the rows, which are the face's own, or for the
// seek bar, which seeks where it is pressed.
std::optional<ViewerAction> ControlAction(Control control);

// The hover label: the time and the step at a place on the seek bar.
std::string SeekBarLabel(double fraction, const ViewerStatus& status);

}  // namespace host
