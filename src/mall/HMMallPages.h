#pragma once
// The pages of the mall that others open by name (HMPageRegistry): the mall ("HMMallVC",
// property "titleName"), the accessory shops ("HMBuyAccessoryVC") and the stores
// ("HMStoreVC", the service tab's stores tile). The shell
// registers them at start-up.

namespace HMMallPages {
void registerPages();
}
