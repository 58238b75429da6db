#pragma once
// The points module's part of start-up: the pages others open by class name (the mine
// tab's my-points and ranking pages, the points mall's entry page for the action that
// opens pages by name) and the points mall's page for the points-mall action (8).

namespace HMPointsPages {

void registerPages();

}  // namespace HMPointsPages
