#pragma once
// The points module's part of start-up: the pages others open by class name (the mine
// tab's my-points, ranking and invite pages, the remote tab's sales invitation page, and
// for the action that opens pages by name the points mall's entry page, the hot
// activities, the hardware activity and the emitter offer). The points-mall action builds its own page.

namespace HMPointsPages {

void registerPages();

}  // namespace HMPointsPages
