#include "PluginEditor.h"

#include "PluginProcessor.h"

#include <ArtData.h>

namespace
{
    // The face is drawn in this design space and letterboxed into the window.
    constexpr int kDesignWidth = 1280;
    constexpr int kDesignHeight = 840;
}

qk::ArtSource MoonforgeEditor::artSource()
{
    return { ArtData::namedResourceList, ArtData::namedResourceListSize, &ArtData::getNamedResource };
}

qk::ProductInfo MoonforgeEditor::productInfo()
{
    return { JucePlugin_Name, JucePlugin_Manufacturer, JucePlugin_VersionString, JucePlugin_ManufacturerWebsite };
}

MoonforgeEditor::MoonforgeEditor (MoonforgeProcessor& p)
    : qk::EditorBase (p, productInfo(), artSource(), kDesignWidth, kDesignHeight)
{
    applyInitialSize();
}
