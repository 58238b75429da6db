#pragma once
// Puts the remote home's pages that outside data may open into the page registry: the
// emitter page by its class name ("HMTolvekVC"), which only the ad action that opens a
// screen by class name reaches.

namespace HMIrHomePages {
void registerPages();
}
