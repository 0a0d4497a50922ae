#pragma once

#include <gtest/gtest.h>

#include "support/ModuleHost.h"

namespace Support {

// A filter of its own for each test.
class ModuleTest : public testing::Test, protected ModuleHost {};

}  // namespace Support
