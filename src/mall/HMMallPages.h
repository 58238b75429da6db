#pragma once
// The pages of the mall that others open by name (HMPageRegistry): the mall ("HMMallVC",
// property "titleName") and the accessory shops ("HMBuyAccessoryVC"). The shell
// registers them at start-up.

namespace HMMallPages {
void registerPages();
}
