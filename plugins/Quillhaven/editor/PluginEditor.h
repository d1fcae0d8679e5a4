#pragma once

#include "qk/EditorBase.h"

class MoonforgeProcessor;

// The processor's editor: the face panel drawn by the toolkit, letterboxed into whatever
// size the host gives, with the logo badge opening the About panel.
class MoonforgeEditor : public qk::EditorBase
{
public:
    explicit MoonforgeEditor (MoonforgeProcessor& processor);
    ~MoonforgeEditor() override = default;

    // The generated art table handed to the toolkit.
    static qk::ArtSource artSource();
    // The product the toolkit shows (title bar, About panel), as the build names it.
    static qk::ProductInfo productInfo();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoonforgeEditor)
};
