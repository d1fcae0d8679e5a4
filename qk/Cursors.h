#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qk
{
    // The closed hand shown over whatever can be picked up and dragged. It is drawn here
    // rather than taken from the framework's dragging-hand cursor, whose X11 form decodes a
    // built-in GIF with a read before the start of the decoder's buffer. Made once, with the
    // message manager locked; every copy shares one cursor handle, so copies compare equal.
    juce::MouseCursor draggingHandCursor();
}
