#include "SynthEngine.h"

#include "DspTables.h"
#include "ModuleCatalogue.h"
#include "Wavetables.h"

#include <algorithm>
#include <cmath>

// The output guard tests for NaN and infinity, which fast-math would assume away.
#if defined(__FAST_MATH__)
 #error "The engine must be built without fast-math"
#endif

namespace
{
    constexpr double kKnobSmoothingSeconds = 0.015;
    constexpr double kSlotFadeSeconds = 0.005;
    constexpr double kGainGlideSeconds = 0.02;
    constexpr double kGainSnap = 1e-6;
    // The attack aims past full level so that it arrives at 1 in exactly the attack
    // time: 1.3 * (1 - 3 / 13) = 1.
    constexpr double kAttackTarget = 1.3;
    const double kAttackShape = std::log (13.0 / 3.0);
    constexpr double kDecayShape = 4.6;          // e^-4.6: about -40 dB over the stage time
    constexpr double kEnvelopeFloor = 1e-5;
    constexpr double kStealFadeSeconds = 0.003;
    constexpr double kDenormalFloor = 1e-25;
    constexpr double kSettleFloor = 1e-9;
    // Control blocks lines offered to a slot that does not take their module wait
    // before they are given back: 85 ms at 48 kHz, far longer than a module change
    // takes to reach the audio thread.
    constexpr int kUnwantedOfferBlocks = 128;

    // A string or comb line holds one period of 20 Hz, the lowest pitch either is
    // tuned to, plus room for the interpolation's taps around the read position.
    constexpr double kLowestLineHz = 20.0;
    constexpr int kLineMarginSamples = 8;
    // One string line per voice and source slot; one comb line per voice, filter slot
    // and channel.
    constexpr size_t kStringLines = (size_t) kNumVoices * modules::kNumSourceSlots;
    constexpr size_t kCombLines = (size_t) kNumVoices * modules::kNumFilterSlots * 2;

    // Fixed points of the three shared random sequences a reset restarts from: the
    // state, and the outputs for the draw before it and for the state itself.
    struct RandomRestart { uint32_t state; float previous; float target; };
    constexpr RandomRestart kRandomRestarts[modules::kNumModSlots] {
        { 0xedeb2919u, 0.673917234f, 0.858739018f },
        { 0x8bbe5848u, -0.122972541f, 0.0917463601f },
        { 0x1532afebu, -0.11603573f, -0.83439064f },
    };

    const ModuleSpec& modulatorSpec (int module)
    {
        return *findModule (ModuleFamily::modulator, module);
    }

    // Reuses the pool when its size is unchanged, so a repeated prepare at the same
    // rate only clears it.
    void sizeAndClear (std::vector<float>& pool, size_t size)
    {
        if (pool.size() == size)
            std::fill (pool.begin(), pool.end(), 0.0f);
        else
            pool.assign (size, 0.0f);
    }
}

void SynthEngine::prepare (double rate)
{
    sampleRate = rate;
    prepareTables();
    // Zeros match no real envelope, so the next control block recomputes the coefficients.
    std::fill (std::begin (envelopeCache), std::end (envelopeCache), 0.0);
    prepareEffects (rate);
    prepareLinePools (rate);
    sootbinTables = &SootbinTables::forRate (rate);

    lfoRandomState = engine_random::kDefaultSeed;
    noteRandomState = kNoteRandomSeed;
    dcPole = std::exp (-2.0 * kPi * kDcBlockerHz / rate);
    reset();
    controlCounter = kControlBlock;
    warmCaches();
}

namespace
{
    // Where the reads below leave their sum, so that the compiler keeps them.
    volatile double cacheWarmingSink = 0.0;

    // Reads one value from every cache line of n values, so that the lines are in the
    // cache afterwards.
    template <typename T>
    void readEveryLine (const T* values, size_t n)
    {
        constexpr size_t kStride = 64 / sizeof (T);
        double sum = 0.0;

        for (size_t i = 0; i < n; i += kStride)
            sum += (double) values[i];

        cacheWarmingSink = sum;
    }
}

void SynthEngine::warmCaches() const
{
    // Last, after the long lines that pushed them out: the tables and voice states that a
    // first block of notes reads all at once, so that block does not wait on memory.
    const auto& blep = blepTables();
    readEveryLine (blep.step, (size_t) BlepTables::kSize);
    readEveryLine (blep.ramp, (size_t) BlepTables::kSize);
    readEveryLine (dsp::logCoshTable(), (size_t) 2 * dsp::kLogCoshEntries);
    readEveryLine (dsp::tanhTable(), (size_t) dsp::kTanhEntries);
    readEveryLine (fmTables().sine, (size_t) FmTables::kSineSize + 1);
    readEveryLine (reinterpret_cast<const unsigned char*> (voices), sizeof (voices));
}

void SynthEngine::prepareLinePools (double rate)
{
    const int lineLength = (int) std::ceil (rate / kLowestLineHz) + kLineMarginSamples;
    stringLineLength = lineLength;
    sizeAndClear (stringPool, (size_t) lineLength * kStringLines);
    combLineLength = lineLength;
    sizeAndClear (combPool, (size_t) lineLength * kCombLines);
}

void SynthEngine::prepareTables()
{
    blepTables();
    sampleIndexRamp();
    wavetableBank();
    fmTables();
    dsp::prepareCurveTables();
}

void SynthEngine::prepareEffects (double rate)
{
    for (auto& fx : chorus)
        fx.prepare (rate);

    // The delays' and reverbs' lines are made for the slots that hold them, by
    // applySnapshot or through the exchange; those held until now go, since their length
    // follows the rate.
    delayLines.setRate (rate);
    delayLineLingerBlocks = (int) std::ceil (kDelayLineLingerSeconds * rate / kControlBlock);

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
    {
        delay[j].prepareWithoutLines (rate);
        reverb[j].prepareWithoutLines (rate);

        for (int k = 0; k < EffectLines::kNumKinds; ++k)
        {
            heldLines[j][k].reset();
            delayLines.setHolding (j, (EffectLines::Kind) k, false);
            delayLines.setWanted (j, (EffectLines::Kind) k, false);
            unwantedOfferBlocks[j][k] = 0;
            idleLineBlocks[j][k] = 0;
        }
    }

    delayLines.freeReturned();
}

void SynthEngine::swapDelayLines (int effectIndex, EffectLines& lines) noexcept
{
    if (lines.kind == EffectLines::delay)
        delay[effectIndex].swapLines (lines.buffers);
    else
        reverb[effectIndex].swapLines (lines.buffers);
}

void SynthEngine::adoptDelayLines (int effectIndex, std::unique_ptr<EffectLines> lines) noexcept
{
    const auto kind = lines->kind;
    swapDelayLines (effectIndex, *lines);
    heldLines[effectIndex][kind] = std::move (lines);
    delayLines.setHolding (effectIndex, kind, true);
    delayLines.setWanted (effectIndex, kind, false);

    // A slot that has played the module dry while its lines were on their way fades it
    // in from silence, as after a module change.
    if (activeType[kFirstEffectSlot + effectIndex] == EffectLines::moduleOf (kind))
        fade[kFirstEffectSlot + effectIndex] = 0.0;
}

void SynthEngine::releaseDelayLines (int effectIndex, EffectLines::Kind kind) noexcept
{
    auto& held = heldLines[effectIndex][kind];
    swapDelayLines (effectIndex, *held);
    delayLines.giveBack (std::move (held));
    delayLines.setHolding (effectIndex, kind, false);
}

void SynthEngine::makeMissingDelayLines()
{
    delayLines.freeReturned();
    const double rate = delayLines.getRate();

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        for (int k = 0; k < EffectLines::kNumKinds; ++k)
        {
            const auto kind = (EffectLines::Kind) k;

            if (rate <= 0.0 || heldLines[j][k] != nullptr || snapshot.slotType[kFirstEffectSlot + j] != EffectLines::moduleOf (kind))
                continue;

            auto lines = delayLines.take (j, kind);

            if (lines == nullptr || lines->rate != rate)
                lines = std::make_unique<EffectLines> (kind, rate);

            adoptDelayLines (j, std::move (lines));
        }
}

void SynthEngine::exchangeDelayLines() noexcept
{
    const double rate = delayLines.getRate();

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        for (int k = 0; k < EffectLines::kNumKinds; ++k)
        {
            const auto kind = (EffectLines::Kind) k;
            const int slot = kFirstEffectSlot + j;
            const int module = EffectLines::moduleOf (kind);
            const bool wants = snapshot.slotType[slot] == module;
            // A slot fading the module out still plays it.
            const bool keeps = wants || activeType[slot] == module;

            if (heldLines[j][k] != nullptr)
            {
                idleLineBlocks[j][k] = keeps ? 0 : idleLineBlocks[j][k] + 1;

                if (idleLineBlocks[j][k] > delayLineLingerBlocks)
                {
                    releaseDelayLines (j, kind);
                    idleLineBlocks[j][k] = 0;
                }
            }
            else if (delayLines.hasOffer (j, kind))
            {
                // An offer may reach this thread a block before the module change it was
                // made for, so an unwanted one is kept a while before it goes back.
                if (wants || ++unwantedOfferBlocks[j][k] > kUnwantedOfferBlocks)
                {
                    if (auto lines = delayLines.take (j, kind))
                    {
                        if (wants && lines->rate == rate)
                            adoptDelayLines (j, std::move (lines));
                        else
                            delayLines.giveBack (std::move (lines));
                    }
                }
            }

            if (wants || ! delayLines.hasOffer (j, kind))
                unwantedOfferBlocks[j][k] = 0;

            delayLines.setWanted (j, kind, wants && heldLines[j][k] == nullptr);
        }
}

void SynthEngine::render (float* left, float* right, int count)
{
    int done = 0;

    while (done < count)
    {
        if (controlCounter >= kControlBlock)
        {
            controlBlock();
            controlCounter = 0;
        }

        const int run = std::min (kControlBlock - controlCounter, count - done);
        renderRun (left + done, right != nullptr ? right + done : nullptr, controlCounter, run);
        controlCounter += run;
        done += run;
    }
}

void SynthEngine::reset()
{
    for (auto& voice : voices)
        voice = EngineVoice {};

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        resetEffects (j);

    for (int m = 0; m < modules::kNumModSlots; ++m)
    {
        auto& random = sharedRandom[m];
        random.state = kRandomRestarts[m].state;
        random.previous = kRandomRestarts[m].previous;
        random.target = kRandomRestarts[m].target;
        random.phase = 0.0;
    }

    std::fill (std::begin (resetRequest), std::end (resetRequest), false);
    std::fill (std::begin (dcState), std::end (dcState), 0.0);
    monoCount = 0;
    sustain = false;
    snapshotPending = true;
    lastNote = -1.0;
}

void SynthEngine::applySnapshot (const EngineSnapshot& next)
{
    if (next.mode != snapshot.mode && ! snapshotPending)
        releaseAllVoices();

    // An effect whose module and knobs are exactly as they were keeps its tail. The
    // comparison is made once, against the values from before the state change: the
    // fade-out before the reset may outlast this host block, and by the next block the
    // stored snapshot already holds the new values.
    for (int slot = kFirstEffectSlot; slot < kNumSlots; ++slot)
    {
        if (! resetRequest[slot])
        {
            resetRequestKept[slot] = false;
            continue;
        }

        if (resetRequestKept[slot])
            continue;

        bool same = next.slotType[slot] == snapshot.slotType[slot];

        for (int k = 0; k < kKnobsPerSlot; ++k)
            same = same && next.knob[slot * kKnobsPerSlot + k] == snapshot.knob[slot * kKnobsPerSlot + k];

        resetRequest[slot] = ! same;
        resetRequestKept[slot] = ! same;
    }

    snapshot = next;
    collectRoutes();

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        int& type = snapshot.slotType[slot];

        if (type <= 0 || findModule (modules::familyOfSlot (slot), type) == nullptr)
            type = modules::kBlank;
    }

    if (makesDelayLines)
        makeMissingDelayLines();

    if (snapshotPending)
    {
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            activeType[slot] = snapshot.slotType[slot];
            fade[slot] = 1.0;
            std::copy_n (snapshot.knob + slot * kKnobsPerSlot, kKnobsPerSlot, smoothedKnobs[slot]);
        }

        inputGain = std::pow (10.0, snapshot.inputDb / 20.0);
        outputGain = snapshot.outputDb <= kSilentOutputDb ? 0.0 : std::pow (10.0, snapshot.outputDb / 20.0);
        snapshotPending = false;
    }
}

void SynthEngine::advanceSharedModulators()
{
    const auto& lfoSpec = modulatorSpec (modules::kTickleback);
    const auto& randomSpec = modulatorSpec (modules::kDicemold);
    const double tempo = snapshot.tempo;
    const double blockSeconds = kControlBlock / sampleRate;

    for (int m = 0; m < modules::kNumModSlots; ++m)
    {
        // The free-running phase and steps are one for all voices, so the controllers
        // common to every voice move their rate (the wheel speeding a tremolo up); a
        // voice's own sources cannot.
        float k[kKnobsPerSlot];
        sharedSlotKnobs (kFirstModSlot + m, k);

        auto& lfo = sharedLfo[m];

        lfo.phase += modulators::cachedRate (lfo, lfo.frequency, lfoSpec.knobs[tickleback::rate], k[tickleback::rate],
                                             lfoSpec.knobs[tickleback::sync], k[tickleback::sync], tempo) * blockSeconds;

        if (lfo.phase >= 1.0)
            lfo.phase -= std::floor (lfo.phase);

        auto& random = sharedRandom[m];

        modulators::cachedRate (random, random.frequency, randomSpec.knobs[dicemold::rate], k[dicemold::rate],
                                randomSpec.knobs[dicemold::sync], k[dicemold::sync], tempo);

        const double smooth = k[dicemold::smooth];
        random.phase += random.frequency * blockSeconds;

        if (random.phase >= 1.0)
        {
            // The next step glides on from where the finished one ended.
            random.previous = modulators::glideEndValue (random.previous, random.target, smooth);
            random.phase -= std::floor (random.phase);
            random.target = engine_random::nextBipolar (random.state);
        }

        random.value = modulators::glideValue (random.previous, random.target, smooth, random.phase);
    }
}

void SynthEngine::sharedSlotKnobs (int slot, float* knobs) const
{
    std::copy_n (smoothedKnobs[slot], kKnobsPerSlot, knobs);

    for (const auto& route : snapshot.routes)
    {
        const int index = route.destination - 1 - slot * kKnobsPerSlot;

        if (index < 0 || index >= kKnobsPerSlot)
            continue;

        if (route.source == RouteSource::modWheel)
            knobs[index] += route.depth * wheel;
        else if (route.source == RouteSource::aftertouch)
            knobs[index] += route.depth * aftertouch;
    }

    for (int k = 0; k < kKnobsPerSlot; ++k)
        knobs[k] = std::clamp (knobs[k], 0.0f, 1.0f);
}

void SynthEngine::updateEffects()
{
    for (int j = 0; j < modules::kNumEffectSlots; ++j)
    {
        effectType[j] = activeType[kFirstEffectSlot + j];

        if (effectType[j] == modules::kBlank)
            continue;

        // Effects run once for the whole mix, so only the controllers common to every
        // voice can reach their knobs.
        float knobs[kKnobsPerSlot];
        sharedSlotKnobs (kFirstEffectSlot + j, knobs);

        switch (effectType[j])
        {
            case modules::kPaddlewake:
                chorus[j].update (knobs, sampleRate, kControlBlock);
                break;

            case modules::kDripple:
                if (delay[j].lineLength > 0)
                    delay[j].update (DrippleDelay::makeParams (knobs, snapshot.tempo), kControlBlock);
                break;

            case modules::kCavepudding:
                if (reverb[j].lineCapacity > 0)
                    reverb[j].update (reverb[j].makeParams (knobs), kControlBlock);
                break;

            default:
                break;
        }
    }
}

void SynthEngine::processEffects (int offset, int count)
{
    // In slot order, in series, each on the mix buses in place and crossfading its own
    // output by its slot gain.
    float* const left = mixLeft + offset;
    float* const right = mixRight + offset;

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
    {
        const float gainStart = blockGainStart[kFirstEffectSlot + j];
        const float gainEnd = blockGainEnd[kFirstEffectSlot + j];

        switch (effectType[j])
        {
            case modules::kPaddlewake:  chorus[j].process (left, right, offset, count, gainStart, gainEnd); break;
            case modules::kDripple:     delay[j].process (left, right, offset, count, gainStart, gainEnd); break;
            case modules::kCavepudding: reverb[j].process (left, right, offset, count, gainStart, gainEnd); break;
            default: break;
        }
    }
}

void SynthEngine::resetEffects (int effectIndex)
{
    // Whatever module the slot holds: each instance is reset in place, its long lines
    // forgotten rather than zeroed, so this costs microseconds at any sample rate.
    chorus[effectIndex].reset();
    reverb[effectIndex].reset();
    delay[effectIndex].reset();
}

void SynthEngine::controlBlock()
{
    const double sr = sampleRate;
    const auto& snap = snapshot;

    // A voice that fell silent inside the last block still renders the rest of it, so
    // its states are those of a whole block before anything here resets them.
    for (auto& voice : voices)
        completeVoiceBlock (voice);

    // Knobs: a one-pole of 15 ms at any rate, stepped once per block.
    const double smoothing = 1.0 - std::exp (-kControlBlock / (kKnobSmoothingSeconds * sr));

    for (int slot = 0; slot < kNumSlots; ++slot)
        for (int k = 0; k < kKnobsPerSlot; ++k)
        {
            float& s = smoothedKnobs[slot][k];
            s = s + (float) ((snap.knob[slot * kKnobsPerSlot + k] - s) * smoothing);
        }

    exchangeDelayLines();

    // Slot crossfades: the old module fades out, the slot is reset while silent, the
    // new module fades in.
    const double fadeStep = kControlBlock / (kSlotFadeSeconds * sr);

    for (int i = 0; i < kNumSlots; ++i)
    {
        blockGainStart[i] = (float) fade[i];

        if (activeType[i] == snap.slotType[i] && ! resetRequest[i])
        {
            if (fade[i] < 1.0)
                fade[i] = std::min (fade[i] + fadeStep, 1.0);
        }
        else if (activeType[i] != modules::kBlank && fade[i] > 0.0)
        {
            fade[i] = std::max (fade[i] - fadeStep, 0.0);
        }
        else
        {
            activeType[i] = snap.slotType[i];
            resetRequest[i] = false;
            std::copy_n (snap.knob + i * kKnobsPerSlot, kKnobsPerSlot, smoothedKnobs[i]);
            resetSlot (i);
            blockGainStart[i] = 0.0f;
            fade[i] = activeType[i] != modules::kBlank ? std::min (fadeStep, 1.0) : 0.0;
        }

        blockGainEnd[i] = (float) fade[i];
    }

    advanceSharedModulators();

    // Input and output gains glide with a time constant of about 20 ms.
    if (! (snap.inputDb == cachedInputDb))
    {
        inputTarget = std::pow (10.0, snap.inputDb / 20.0);
        cachedInputDb = snap.inputDb;
    }

    if (! (snap.outputDb == cachedOutputDb))
    {
        outputTarget = snap.outputDb <= kSilentOutputDb ? 0.0 : std::pow (10.0, snap.outputDb / 20.0);
        cachedOutputDb = snap.outputDb;
    }

    const double glide = std::min (kControlBlock / (kGainGlideSeconds * sr), 1.0);
    inputGainStart = inputGain;
    outputGainStart = outputGain;
    inputGain += (inputTarget - inputGain) * glide;
    outputGain += (outputTarget - outputGain) * glide;

    if (std::abs (inputGain - inputTarget) <= kGainSnap)
        inputGain = inputTarget;

    if (std::abs (outputGain - outputTarget) <= kGainSnap)
        outputGain = outputTarget;

    // Amplitude envelope coefficients, recomputed only when their inputs change.
    const double envelopeInputs[5] { sr, snap.ampAttack, snap.ampDecay, snap.ampSustain, snap.ampRelease };

    if (! std::equal (std::begin (envelopeInputs), std::end (envelopeInputs), std::begin (envelopeCache)))
    {
        const double samplesPerMs = 0.001 * sr;
        attackCoef = 1.0 - std::exp (-kAttackShape / (snap.ampAttack * samplesPerMs));
        decayCoef = std::exp (-kDecayShape / (snap.ampDecay * samplesPerMs));
        releaseCoef = std::exp (-kDecayShape / (snap.ampRelease * samplesPerMs));
        sustainLevel = snap.ampSustain;
        std::copy (std::begin (envelopeInputs), std::end (envelopeInputs), std::begin (envelopeCache));
    }

    for (auto& voice : voices)
    {
        if (voice.active || voice.stealPending)
        {
            renderVoiceBlock (voice, 0, kControlBlock);
        }
        else
        {
            voice.midBlockStart = false;
            voice.renderCount = 0;
        }
    }

    updateEffects();
}

namespace
{
    // Steps one envelope stage from sample i until it hands over to the next stage
    // (step returns true; that sample already holds the new stage's value) or the
    // samples run out. A step that never hands over leaves a loop without a test.
    template <typename Step>
    bool runEnvelopeStage (double& value, double* levels, int& i, int count, Step step)
    {
        while (i < count)
        {
            const bool handsOver = step (value);
            levels[i++] = value;

            if (handsOver)
                return true;
        }

        return false;
    }

    // A falling envelope below the floor is silence, and the voice ends.
    bool fallsSilent (double& value)
    {
        if (value < kEnvelopeFloor)
        {
            value = 0.0;
            return true;
        }

        return false;
    }

    // The amp envelope of one voice over count samples, one value per sample into
    // levels; returns the stage it ends in. Each stage runs as its own loop, so the
    // held sustain is a single multiply-add per sample.
    int stepAmpEnvelope (const EngineVoice& voice, double& value, int stage, double* levels, int count)
    {
        const double sustain = voice.sustainLevel;
        const double decay = voice.decayCoef;
        int i = 0;

        while (i < count)
        {
            switch (stage)
            {
                case 1:
                    if (runEnvelopeStage (value, levels, i, count, [&voice] (double& v)
                                          {
                                              v += (kAttackTarget - v) * voice.attackCoef;

                                              if (v >= 1.0)
                                              {
                                                  v = 1.0;
                                                  return true;
                                              }

                                              return false;
                                          }))
                        stage = 2;
                    break;

                case 2:
                    // A sustain at or above the floor holds the voice for as long as the key.
                    if (sustain >= kEnvelopeFloor)
                        runEnvelopeStage (value, levels, i, count, [=] (double& v) { v = sustain + (v - sustain) * decay; return false; });
                    else if (runEnvelopeStage (value, levels, i, count, [=] (double& v) { v = sustain + (v - sustain) * decay; return fallsSilent (v); }))
                        stage = 0;
                    break;

                case 3:
                    if (runEnvelopeStage (value, levels, i, count, [&voice] (double& v) { v *= voice.releaseCoef; return fallsSilent (v); }))
                        stage = 0;
                    break;

                default:
                    std::fill (levels + i, levels + count, value);
                    i = count;
                    break;
            }
        }

        return stage;
    }
}

void SynthEngine::mixVoice (EngineVoice& voice, float* mixL, float* mixR, int offset, int count)
{
    const int b = offset - voice.renderStart;

    if (b < 0 || b + count > voice.renderCount)
        return;

    alignas (16) double scales[kControlBlock];
    double value = voice.ampValue;
    const int stage = stepAmpEnvelope (voice, value, voice.ampStage, scales, count);

    const double gainSpan = (voice.gainEnd - voice.gainStart) / voice.renderCount;

    for (int i = 0; i < count; ++i)
        scales[i] = (voice.gainStart + gainSpan * (b + i + 1)) * scales[i];

    if (voice.stealPending)
    {
        const double stealStep = 1.0 / (sampleRate * kStealFadeSeconds);

        for (int i = 0; i < count; ++i)
        {
            voice.stealFade = std::max (voice.stealFade - stealStep, 0.0);
            scales[i] *= voice.stealFade;
        }
    }

    const float* left = voice.bufferLeft + b;
    const float* right = voice.bufferRight + b;

    for (int i = 0; i < count; ++i)
    {
        mixL[i] += (float) (left[i] * scales[i]);
        mixR[i] += (float) (right[i] * scales[i]);
    }

    voice.ampValue = value;
    voice.ampStage = stage;

    if (stage == 0)
    {
        if (voice.stealPending)
            voice.stealFade = 0.0;   // the steal completes at the next control block
        else
            voice.active = false;
    }
}

void SynthEngine::renderRun (float* left, float* right, int offset, int count)
{
    std::fill_n (mixLeft + offset, count, 0.0f);
    std::fill_n (mixRight + offset, count, 0.0f);

    for (auto& voice : voices)
        if (voice.midBlockStart && voice.active)
            renderVoiceBlock (voice, offset, kControlBlock - offset);

    // The voices render their blocks a half at a time, as far as this run reaches: a
    // host block shorter than the control block carries about half of it, and no block
    // is rendered in more than two parts.
    const int renderedTo = offset + count <= kControlBlock / 2 ? kControlBlock / 2 : kControlBlock;

    for (auto& voice : voices)
        if (voice.active || voice.stealPending)
        {
            renderVoiceSamples (voice, renderedTo - voice.renderStart);
            mixVoice (voice, mixLeft + offset, mixRight + offset, offset, count);
        }

    processEffects (offset, count);

    const double pole = dcPole;
    const double gainSpan = (outputGain - outputGainStart) / kControlBlock;
    double inLeft = dcState[0], inRight = dcState[1], outLeft = dcState[2], outRight = dcState[3];
    bool failed = false;

    for (int i = 0; i < count; ++i)
    {
        const double gain = outputGainStart + gainSpan * (offset + i + 1);
        const double l = mixLeft[offset + i] * gain;
        const double r = mixRight[offset + i] * gain;
        double yl = l - inLeft + pole * outLeft;
        double yr = r - inRight + pole * outRight;

        // Flush what would decay into denormals; after silence, let the blocker's tail
        // settle to exactly zero.
        if (std::abs (yl) < kDenormalFloor || (std::abs (yl) < kSettleFloor && l == 0.0))
            yl = 0.0;

        if (std::abs (yr) < kDenormalFloor || (std::abs (yr) < kSettleFloor && r == 0.0))
            yr = 0.0;

        inLeft = l;
        inRight = r;
        outLeft = yl;
        outRight = yr;

        if (right != nullptr)
        {
            left[i] = (float) yl;
            right[i] = (float) yr;
            failed = failed || ! (std::isfinite (left[i]) && std::isfinite (right[i]));
        }
        else
        {
            left[i] = ((float) yl + (float) yr) * 0.5f;
            failed = failed || ! std::isfinite (left[i]);
        }
    }

    dcState[0] = inLeft;
    dcState[1] = inRight;
    dcState[2] = outLeft;
    dcState[3] = outRight;

    if (failed)
    {
        // A fault anywhere upstream silences this run and starts the engine afresh
        // rather than letting it ring through the DC blocker and the effects.
        std::fill_n (left, count, 0.0f);

        if (right != nullptr)
            std::fill_n (right, count, 0.0f);

        reset();
    }
}

void SynthEngine::setSustainPedal (bool down)
{
    sustain = down;

    if (down)
        return;

    for (auto& voice : voices)
        if (voice.sustained)
        {
            voice.gate = false;
            voice.sustained = false;

            if (voice.ampStage != 0)
                voice.ampStage = 3;
        }
}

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

void SynthEngine::resetSlot (int slot)
{
    switch (modules::familyOfSlot (slot))
    {
        case ModuleFamily::source:
            for (auto& voice : voices)
            {
                voice.grubwell[slot].resetForSlot();
                voice.mothpane[slot].resetForSlot();
                voice.sprockle[slot].resetForSilence();
                voice.twangery[slot].resetForSilence();

                voice.sootbin[slot].resetForSilence();
                seedSourceSlot (voice, slot);
            }
            break;

        case ModuleFamily::shaper:
            for (auto& voice : voices)
                resetShaperStates (voice);
            break;

        case ModuleFamily::filter:
            for (auto& voice : voices)
                resetFilterStates (voice, slot - kFirstFilterSlot);
            break;

        case ModuleFamily::modulator:
        {
            // The slot's shared LFO and shared random value keep running: they belong
            // to the engine, not to the module.
            const int m = slot - kFirstModSlot;

            for (auto& voice : voices)
            {
                voice.modOutput[m] = 0.0;
                voice.tickleback[m].restart (smoothedKnobs[slot], lfoRandomState);
                voice.eidersag[m].clear();
                voice.dicemold[m].startNote (voiceSeed (voice.stamp, SeededKind::dicemold, m));
                voice.stoophop[m].restart();
            }
            break;
        }

        case ModuleFamily::effect:
            resetEffects (slot - kFirstEffectSlot);
            break;

        default:
            break;
    }
}
