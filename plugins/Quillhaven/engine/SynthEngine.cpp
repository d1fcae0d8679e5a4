#include "SynthEngine.h"

void SynthEngine::prepareTables() {}

void SynthEngine::prepareEffects (double) {}

void SynthEngine::prepareSootbin (double) {}

void SynthEngine::reset()
{
    for (auto& voice : voices)
        voice = EngineVoice {};

    for (auto& request : resetRequest)
        request = false;

    monoCount = 0;
    sustain = false;
    snapshotPending = true;
}

void SynthEngine::applySnapshot (const EngineSnapshot& next)
{
    snapshot = next;

    if (snapshotPending)
    {
        for (int slot = 0; slot < kNumSlots; ++slot)
            activeType[slot] = snapshot.slotType[slot] > 0 ? snapshot.slotType[slot] : 0;

        snapshotPending = false;
    }
}

void SynthEngine::noteOn (int, float) {}

void SynthEngine::noteOff (int) {}

void SynthEngine::releaseAllVoices()
{
    monoCount = 0;

    for (auto& voice : voices)
    {
        voice.gate = false;
        voice.sustained = false;
        voice.pendingNote = -1;

        if (voice.ampStage != 0)
            voice.ampStage = 3;
    }
}

void SynthEngine::controlBlock() {}

void SynthEngine::renderRun (float*, float*, int, int) {}
