#pragma once
// Shared by the mine pages' tests: the login road's window and web-services fake.

#include "AccountTestSupport.h"

namespace minetest {
using namespace accounttest;
}  // namespace minetest
