/*
 * Creates the entry button and runs its two set-up steps.
 */
#include "HMRoqHomeListButton.h"

HMRoqHomeListButton::HMRoqHomeListButton(QWidget* parent) : Button(parent) {
  initSubViews();
  setAutoLayout();
}
