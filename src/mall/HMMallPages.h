#pragma once
// The pages of the mall that others open by name (HMPageRegistry): the mall ("HMMallVC",
// property "titleName"), the accessory shops ("HMBuyAccessoryVC"), the stores ("HMStoreVC",
// the service tab's stores tile), the delivery address list ("HMAddressManagerVC"), the
// store pages only server data opens ("HMStoreInfoVC", "HMStoreMessageVC") and ad action
// 7's prize address page. The shell registers them at start-up.

namespace HMMallPages {
void registerPages();
}
