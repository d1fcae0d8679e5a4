#include "Ghost.h"

Ghost::Ghost (MoonforgeEditor& e) : editor (e)
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setWantsKeyboardFocus (false);
}
