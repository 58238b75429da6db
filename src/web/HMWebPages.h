#pragma once
// The pages of this module that lower modules open by name (HMPageRegistry): the web-ad
// page. The shell registers them at start-up.

namespace HMWebPages {
void registerPages();
}
