#pragma once
// Puts the TV assistant's pages into the page registry: the home by its class name
// ("HMRoqHomeVC"), the local media page the home opens ("HMLocalMediaMainVC") and the category page of action 101 ("categoryId", "categoryName",
// both texts and both required).

namespace HMRoqPages {
void registerPages();
}
