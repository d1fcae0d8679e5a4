#pragma once

#include "qk/ScreenlessWindow.h"

namespace qktest
{
    using HeadlessWindow = qk::ScreenlessWindow;
}
