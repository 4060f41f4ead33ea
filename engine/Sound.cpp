/*
 * Opens the sound device and keeps the game's sound effects playable on it. TDXSound sends
 * Initializing, Initialized, Restored and Finalized notices to registered handlers. A TDXWaveList
 * bound to it passes each notice on to its TWaveCollection, which initialises, restores or
 * finalises every item. An item builds a main buffer from its TWave on Restore. A looped play uses
 * that main buffer, and other plays use duplicates of it so that plays of one effect overlap.
 * TWave keeps the format bytes and the samples in a block rounded up to whole granules.
 */
#include "Sound.h"

#include "Errors.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Sound component

TDXSound::TDXSound(platform::Window* form) : device_(platform::current().audio()), form_(form) {}

TDXSound::~TDXSound()
{
    // Handlers hear Destroying first; Finalize then sends Finalized only if the device was
    // started.
    notify(SoundNotification::Destroying);
    Finalize();
}

void TDXSound::notify(SoundNotification code) { handlers_.notify(code, *this); }

void TDXSound::RegisterNotifyEvent(const void* owner, NotifyHandler handler)
{
    // Registering an owner again replaces its handler, and the old handler is sent Finalized while
    // the device is up.
    UnRegisterNotifyEvent(owner);
    const NotifyHandler added = handlers_.add(owner, std::move(handler));
    // A handler added after start gets the same two notices Initialize sends, so a wave list bound
    // late still builds its buffers.
    if (initialized_) {
        added(SoundNotification::Initialized, *this);
        added(SoundNotification::Restored, *this);
    }
}

void TDXSound::UnRegisterNotifyEvent(const void* owner)
{
    const NotifyHandler handler = handlers_.remove(owner);
    if (handler && initialized_)
        handler(SoundNotification::Finalized, *this);
}

void TDXSound::Initialize()
{
    // A second Initialize first closes the open device and tells the lists Finalized, then starts
    // over.
    Finalize();
    if (!form_)
        throw EDXSoundError("Form not found");
    notify(SoundNotification::Initializing);
    if (OnInitializing)
        OnInitializing(*this);
    // Set before opening, so the Finalize on failure still sends Finalized and closes the device;
    // OnFinalize is not called, as initializePhaseDone_ is still false.
    started_ = true;
    if (!device_.open()) {
        Finalize();
        throw EDirectSoundError(formatMessage("%s cannot be initialized", {"DirectSound"}));
    }
    initialized_ = true;
    notify(SoundNotification::Initialized);
    // OnFinalize runs only for a start that got this far.
    initializePhaseDone_ = true;
    if (OnInitialize)
        OnInitialize(*this);
    // Ends with a Restore, so bound lists build their main buffers at once.
    Restore();
}

void TDXSound::Loaded()
{
    if (!AutoInitialize)
        return;
    try {
        Initialize();
    } catch (const EDirectSoundError&) {
        platform::current().printError("no sound device could be opened: the game plays without sound");
    }
}

void TDXSound::Finalize()
{
    if (!started_)
        return;
    if (initializePhaseDone_) {
        initializePhaseDone_ = false;
        if (OnFinalize)
            OnFinalize(*this);
    }
    // The lists let go of their buffers before the device closes.
    notify(SoundNotification::Finalized);
    initialized_ = false;
    started_ = false;
    device_.close();
}

void TDXSound::Restore()
{
    // A Restore reached again from a handler or OnRestore, for example through a play that finds
    // its buffer lost, returns at once instead of recursing.
    if (restoring_)
        return;
    restoring_ = true;
    try {
        notify(SoundNotification::Restored);
        if (OnRestore)
            OnRestore(*this);
    } catch (...) {
        // Cleared on failure too, or every later Restore would be skipped.
        restoring_ = false;
        throw;
    }
    restoring_ = false;
}

// ---------------------------------------------------------------------------------------------
// Wave

TWave& TWave::operator=(const TWave& other)
{
    if (this != &other) {
        format_ = other.format_;
        SetSamples(other.Samples());
    }
    return *this;
}

void TWave::SetSamples(std::span<const uint8_t> samples)
{
    // Rounds up to whole granules: 10000 bytes gives (10000 + 8095) / 8096 * 8096 = 16192, and 0
    // bytes gives 0 with no block.
    const size_t capacity = (samples.size() + Granule - 1) / Granule * Granule;
    // A size in the same granule count reuses the block; bytes past size_ keep their old contents.
    if (capacity != capacity_) {
        samples_ = capacity ? std::make_unique<uint8_t[]>(capacity) : nullptr;
        capacity_ = capacity;
    }
    if (!samples.empty())
        std::memcpy(samples_.get(), samples.data(), samples.size());
    size_ = samples.size();
}

void TWave::LoadFromStream(std::span<const uint8_t> data)
{
    WaveData wave = readWave(data);
    format_ = std::move(wave.Format);
    SetSamples(wave.Samples);
}

std::vector<uint8_t> TWave::SaveToStream() const
{
    return writeWave({format_, std::vector<uint8_t>(Samples().begin(), Samples().end())});
}

platform::SoundFormat TWave::SoundFormat() const
{
    // A PCM format block: tag, channels, rate, bytes a second, block size, bits.
    if (format_.size() < 16)
        return {0, 0, 0};
    const auto u16 = [this](size_t at) { return format_[at] | format_[at + 1] << 8; };
    const auto u32 = [this](size_t at) {
        return static_cast<uint32_t>(format_[at] | format_[at + 1] << 8 | format_[at + 2] << 16) |
               static_cast<uint32_t>(format_[at + 3]) << 24;
    };
    if (u16(0) != 1)
        return {0, 0, 0};
    // Little-endian fields at byte offsets 2 (channels), 4 (rate, capped at 1 << 20 = 1048576) and
    // 14 (bits).
    return {u16(2), static_cast<int>(std::min<uint32_t>(u32(4), 1u << 20)), u16(14)};
}

// ---------------------------------------------------------------------------------------------
// Wave item

TWaveCollectionItem::TWaveCollectionItem(TWaveCollection& collection) : THashCollectionItem(collection) {}

TWaveCollectionItem::~TWaveCollectionItem() = default;

TWaveCollection& TWaveCollectionItem::Collection() const { return static_cast<TWaveCollection&>(collection()); }

void TWaveCollectionItem::SetLooped(bool value)
{
    if (value == looped_)
        return;
    // Looped and single plays use different buffers, so every play is stopped before the mode
    // changes.
    if (initialized_ && main_)
        Stop();
    looped_ = value;
}

void TWaveCollectionItem::SetMaxPlayingCount(int32_t value)
{
    // Negative becomes 0, which Play treats as no limit; dropping the duplicates lets the new
    // limit apply from the next play.
    value = std::max(value, 0);
    if (value == maxPlayingCount_)
        return;
    maxPlayingCount_ = value;
    if (initialized_)
        duplicates_.clear();
}

platform::SoundBuffer* TWaveCollectionItem::requireMainBuffer()
{
    // A lost main buffer restores the whole device, which rebuilds every bound item's buffer; the
    // item's own Restore runs only if it still has none.
    if (main_ && main_->lost())
        if (TDXSound* sound = Collection().DXSound())
            sound->Restore();
    if (!main_)
        Restore();
    return main_.get();
}

platform::SoundBuffer* TWaveCollectionItem::freeDuplicate()
{
    // The first duplicate that is neither playing nor lost is reused, in list order.
    for (auto& duplicate : duplicates_)
        if (!duplicate->playing() && !duplicate->lost())
            return duplicate.get();
    return nullptr;
}

void TWaveCollectionItem::Play(bool Wait)
{
    if (!initialized_)
        return;
    // A looped play restarts the main buffer; its Frequency, Pan and Volume are the ones set when
    // Restore built it.
    if (looped_) {
        platform::SoundBuffer* buffer = requireMainBuffer();
        if (!buffer)
            throw EDirectSoundBufferError(formatMessage("%s not made", {"IDirectSoundBuffer"}));
        buffer->stop();
        buffer->rewind();
        buffer->play(true);
        return;
    }
    platform::SoundBuffer* chosen = freeDuplicate();
    if (!chosen) {
        // With a limit of 3 and three busy duplicates, the front one moves to the back and is
        // restarted; with 0, a new duplicate is always added.
        if (maxPlayingCount_ == 0 || duplicates_.size() < static_cast<size_t>(maxPlayingCount_)) {
            platform::SoundBuffer* main = requireMainBuffer();
            if (!main)
                return; // no samples: nothing to play
            std::unique_ptr<platform::SoundBuffer> duplicate = main->duplicate();
            if (!duplicate)
                return; // the device has no voice left
            duplicates_.push_back(std::move(duplicate));
        } else {
            // Full: the oldest play is cut off and starts again as the newest.
            std::rotate(duplicates_.begin(), duplicates_.begin() + 1, duplicates_.end());
        }
        chosen = duplicates_.back().get();
    }
    chosen->stop();
    chosen->rewind();
    chosen->setFrequency(Frequency);
    chosen->setPan(Pan);
    chosen->setVolume(Volume);
    chosen->play(false);
    // Polls every 10 ms until the play ends or its buffer is lost.
    if (Wait)
        while (chosen->playing() && !chosen->lost())
            platform::current().clock().sleep(10);
}

void TWaveCollectionItem::Stop()
{
    if (!initialized_)
        return;
    if (!main_)
        throw EDirectSoundBufferError(formatMessage("%s not made", {"IDirectSoundBuffer"}));
    main_->stop();
    for (auto& duplicate : duplicates_)
        duplicate->stop();
}

void TWaveCollectionItem::Assign(const TWaveCollectionItem& source)
{
    if (&source == this)
        return;
    // The buffers are dropped before the wave is copied and rebuilt from the new wave afterwards.
    const bool wasInitialized = initialized_;
    if (wasInitialized) {
        main_.reset();
        duplicates_.clear();
    }
    looped_ = source.looped_;
    SetName(source.Name());
    maxPlayingCount_ = source.maxPlayingCount_;
    Frequency = source.Frequency;
    Pan = source.Pan;
    Volume = source.Volume;
    Wave = source.Wave;
    if (wasInitialized)
        Restore();
}

void TWaveCollectionItem::Restore()
{
    if (Wave.Empty())
        return;
    // An item becomes initialised here only once its wave has samples and the sound is up;
    // otherwise the call does nothing.
    if (!initialized_) {
        TDXSound* sound = Collection().DXSound();
        if (!sound || !sound->Initialized())
            return;
        initialized_ = true;
    }
    TDXSound* sound = Collection().DXSound();
    // Each call builds a fresh main buffer that replaces the old one; duplicates made earlier are
    // kept.
    std::unique_ptr<platform::SoundBuffer> buffer =
        sound ? sound->Device().createBuffer(Wave.SoundFormat(), Wave.Samples()) : nullptr;
    if (!buffer)
        throw EDirectSoundBufferError(formatMessage("%s cannot be made", {"Sound Buffer"}));
    buffer->setFrequency(Frequency);
    buffer->setPan(Pan);
    buffer->setVolume(Volume);
    main_ = std::move(buffer);
}

void TWaveCollectionItem::Finalize()
{
    main_.reset();
    duplicates_.clear();
    initialized_ = false;
}

// ---------------------------------------------------------------------------------------------
// Wave collection and list

TWaveCollection::~TWaveCollection() { Clear(); }

TWaveCollectionItem& TWaveCollection::Find(const std::string& name)
{
    if (TWaveCollectionItem* item = THashCollection::Find(name))
        return *item;
    throw EWaveCollectionError(formatMessage("Wave '%s' not found", {name}));
}

void TWaveCollection::Initialize(TDXSound& sound)
{
    // Items are marked with the device state but build no buffers here; the Restored notice that
    // follows Initialized builds them.
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).Finalize();
    dxSound_ = &sound;
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).initialized_ = sound.Initialized();
}

void TWaveCollection::Finalize()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).Finalize();
    dxSound_ = nullptr;
}

void TWaveCollection::Restore()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i).Restore();
}

void TWaveCollection::Assign(const TWaveCollection& source)
{
    if (&source == this)
        return;
    Clear();
    for (int32_t i = 0; i < source.Count(); ++i)
        Add().Assign(source.Items(i));
    // New items become playable at once when the list is bound to a running device.
    if (dxSound_ && dxSound_->Initialized()) {
        Initialize(*dxSound_);
        Restore();
    }
}

TDXWaveList::~TDXWaveList() { SetDXSound(nullptr); }

void TDXWaveList::SetDXSound(TDXSound* sound)
{
    BindToDevice(this, dxSound_, sound, [this](SoundNotification code, TDXSound& sender) { soundNotified(code, sender); });
}

void TDXWaveList::soundNotified(SoundNotification code, TDXSound& sound)
{
    // Initializing and Destroying are ignored; the Finalized notice that follows a Destroying on a
    // started device frees the buffers.
    switch (code) {
    case SoundNotification::Initialized:
        Items.Initialize(sound);
        break;
    case SoundNotification::Finalized:
        Items.Finalize();
        break;
    case SoundNotification::Restored:
        Items.Restore();
        break;
    default:
        break;
    }
}
