/*
 * Stores a parameter's index as a component property; a null parameter or negative index leaves
 * any earlier value in place.
 */
#include "ControlParameterIndex.h"

#include "qk/EditorBase.h"

void setControlParameterIndex (juce::Component& control, const juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr && parameter->getParameterIndex() >= 0)
        control.getProperties().set (qk::controlParameterIndexId(), parameter->getParameterIndex());
}
