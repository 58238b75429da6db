#pragma once
// The warranty module's part of start-up: the card list, which outside data opens by
// class name (action 6), and the large card row's layout builder.

namespace HMWarrantyPages {

void registerPages();

}  // namespace HMWarrantyPages
