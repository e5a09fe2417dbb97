#pragma once

namespace app {

// Keeps the C heap from holding on to memory the game has freed: decoded pictures, freed on the
// threads that decoded them or after their upload, go back to the system instead of staying in
// per-thread arenas, while what is freed and taken again every frame stays. Call first thing in main,
// before any thread starts.
void limitHeapRetention();

}  // namespace app
