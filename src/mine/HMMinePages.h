#pragma once
// The mine module's part of start-up, and the pages of later work it opens as stand-ins.

#include <QString>

#include "platform/ui/ViewController.h"

namespace HMMinePages {

// Fills the profile maker (the remote tab's login area opens the profile through it) and
// registers the pages others open by name (HMMineLinkedPages).
void registerPages();
// The page registered under `className` (HMPageRegistry), else a stand-in page named
// after the class it stands for, titled by `titleKey`.
platform::ui::ViewController* makePage(const QString& className, const QString& titleKey);

}  // namespace HMMinePages
