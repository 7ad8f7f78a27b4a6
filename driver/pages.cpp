#include "driver/intro.h"
#include "gfx/screen.h"
#include "machine/errors.h"
#include "machine/memory.h"
#include "machine/state.h"

namespace {
uint8_t* MarginReserve = nullptr;
SNAPSHOT_STATE(MarginReserve);
}

// The three Pages one directly behind the other, and the 1536 bytes behind
// PageC, so that every Page's 64 KiB window is owned memory.
void AllocatePages() {
  auto* a = static_cast<uint8_t*>(machine::GetMem(PageSize));
  auto* b = static_cast<uint8_t*>(machine::GetMem(PageSize));
  auto* c = static_cast<uint8_t*>(machine::GetMem(PageSize));
  auto* m = static_cast<uint8_t*>(machine::GetMem(PageMargin));
  if (b != a + PageSize || c != b + PageSize || m != c + PageSize) machine::RunError(203, "heap overflow");
  PageA = machine::HeapWindow(a);
  PageB = machine::HeapWindow(b);
  PageC = machine::HeapWindow(c);
  MarginReserve = m;
}

void FreePages() {
  if (!PagesAllocated()) return;
  machine::FreeMem(PageA.base, PageSize);
  machine::FreeMem(PageB.base, PageSize);
  machine::FreeMem(PageC.base, PageSize);
  machine::FreeMem(MarginReserve, PageMargin);
  ForgetPages();
}

bool PagesAllocated() { return MarginReserve != nullptr; }

void ForgetPages() {
  PageA = PageB = PageC = Target{};
  MarginReserve = nullptr;
}
