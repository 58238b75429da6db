#pragma once
// The service module's part of start-up: the booking pages and the installation order
// page, which outside data opens by class name, and the order list the mine tab opens;
// and the payment routine of the web plug-in pages (HMPlugInJSNativeServices).

namespace HMServicePages {

void registerPages();

}  // namespace HMServicePages
