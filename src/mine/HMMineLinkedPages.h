#pragma once
// The pages of the mine tab's work that others open by name: the database update log
// (the ad action that opens a page by class name) and the service agreement (the
// registration's terms link, which lives below the browser engine). Called by
// HMMinePages::registerPages at start-up.

namespace HMMineLinkedPages {
void registerLinkedPages();
}
