#pragma once
// The pull-to-refresh controls' texts in the in-app language: every list's header and
// footer takes its state texts (and the header its time line) from the language tables,
// so none stays in English when another language is chosen. A language change rebuilds
// the screens, and with them their controls.

namespace platform::ui {
class RefreshStateHeader;
class RefreshFooter;
}  // namespace platform::ui

namespace HMRefreshTexts {

// Pull, release and loading texts, and "last updated" with its time or "never".
void localize(platform::ui::RefreshStateHeader* header);
// Pull-up (also the idle text of a footer that loads by itself), release, loading and
// "no more" texts.
void localize(platform::ui::RefreshFooter* footer);

}  // namespace HMRefreshTexts
