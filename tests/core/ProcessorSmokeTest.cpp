#include "PluginProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, HasTheInstrumentsIdentity)
{
    MoonforgeProcessor processor;
    EXPECT_EQ (processor.getName(), "Quillhaven");
    EXPECT_EQ ((int) processor.getParameters().size(), 251);
}
