#pragma once
// The pages of this module that lower modules open by name (HMPageRegistry): the web-ad
// page; and the action table (HMPlugInAdAction) as the registry's action runners. The
// shell registers them at start-up.

namespace HMWebPages {
void registerPages();
}
