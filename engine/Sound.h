#pragma once
// Sound: the component that opens the sound device, and the wave list that holds the game's
// sound effects and music and plays them, several plays of one effect overlapping.
#include "Formats.h"
#include "NameIndex.h"
#include "Notifications.h"

#include "platform/Platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

enum class SoundNotification : uint8_t { Destroying = 0, Initializing = 1, Initialized = 2, Finalized = 3, Restored = 4 };

enum TDXSoundOption : uint8_t { soGlobalFocus, soStickyFocus, soExclusive };
using TDXSoundOptions = uint8_t; // bit n for option n

class TDXSound {
public:
    using TNotifyEvent = std::function<void(TDXSound& Sender)>;
    using NotifyHandler = NotifyHandlers<SoundNotification, TDXSound>::Handler;

    // `form` is the window of the form the component sits on; nullptr when it sits on none.
    explicit TDXSound(platform::Window* form);
    ~TDXSound();
    TDXSound(const TDXSound&) = delete;
    TDXSound& operator=(const TDXSound&) = delete;

    bool AutoInitialize = true;
    TDXSoundOptions Options = 0;

    bool Initialized() const { return initialized_; }
    void Initialize();
    void Finalize();
    // Every wave list reloads its samples (after the device lost them).
    void Restore();
    // Ends the form's loading: an automatic start that finds no device stays silent.
    void Loaded();

    platform::AudioDevice& Device() { return device_; }

    void RegisterNotifyEvent(const void* owner, NotifyHandler handler);
    void UnRegisterNotifyEvent(const void* owner);

    TNotifyEvent OnInitialize;
    TNotifyEvent OnInitializing;
    TNotifyEvent OnFinalize;
    TNotifyEvent OnRestore;

private:
    void notify(SoundNotification code);

    platform::AudioDevice& device_;
    platform::Window* form_;
    bool initialized_ = false;
    bool started_ = false;
    bool initializePhaseDone_ = false;
    bool restoring_ = false;
    NotifyHandlers<SoundNotification, TDXSound> handlers_;
};

// A wave's format block and samples. The sample block grows in granules of 8096 bytes.
class TWave {
public:
    static constexpr size_t Granule = 8096;

    const std::vector<uint8_t>& Format() const { return format_; }
    std::span<const uint8_t> Samples() const { return {samples_.get(), size_}; }
    size_t Capacity() const { return capacity_; }
    bool Empty() const { return size_ == 0; }

    void SetFormat(std::vector<uint8_t> format) { format_ = std::move(format); }
    void SetSamples(std::span<const uint8_t> samples);
    // Reads a RIFF WAVE file; EWaveStreamError "Wave is invalid".
    void LoadFromStream(std::span<const uint8_t> data);
    std::vector<uint8_t> SaveToStream() const;
    // The playing format the format block describes.
    platform::SoundFormat SoundFormat() const;

    TWave() = default;
    TWave(const TWave& other) { *this = other; }
    TWave& operator=(const TWave& other);

private:
    std::vector<uint8_t> format_;
    std::unique_ptr<uint8_t[]> samples_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

class TWaveCollection;

class TWaveCollectionItem : public THashCollectionItem {
public:
    explicit TWaveCollectionItem(TWaveCollection& collection);
    ~TWaveCollectionItem();

    TWaveCollection& Collection() const;

    TWave Wave;
    int32_t Frequency = 0;
    int32_t Pan = 0;
    int32_t Volume = 0;

    bool Initialized() const { return initialized_; }
    bool Looped() const { return looped_; }
    void SetLooped(bool value);
    int32_t MaxPlayingCount() const { return maxPlayingCount_; }
    void SetMaxPlayingCount(int32_t value);

    void Play(bool Wait);
    void Stop();
    // Copies everything, the name included.
    void Assign(const TWaveCollectionItem& source);

    // (Re)loads the main buffer from the wave.
    void Restore();
    void Finalize();

    size_t DuplicateCount() const { return duplicates_.size(); }
    platform::SoundBuffer* MainBuffer() const { return main_.get(); }
    platform::SoundBuffer* Duplicate(size_t index) const { return duplicates_[index].get(); }

private:
    friend class TWaveCollection;
    platform::SoundBuffer* freeDuplicate();
    platform::SoundBuffer* requireMainBuffer();

    std::unique_ptr<platform::SoundBuffer> main_;
    std::vector<std::unique_ptr<platform::SoundBuffer>> duplicates_;
    bool initialized_ = false;
    bool looped_ = false;
    int32_t maxPlayingCount_ = 0;
};

class TWaveCollection : public THashCollection<TWaveCollectionItem, TWaveCollection> {
public:
    ~TWaveCollection();

    // EWaveCollectionError "Wave '%s' not found" for an unknown name.
    TWaveCollectionItem& Find(const std::string& name);

    TDXSound* DXSound() const { return dxSound_; }
    void Initialize(TDXSound& sound);
    void Finalize();
    void Restore();
    void Assign(const TWaveCollection& source);

private:
    TDXSound* dxSound_ = nullptr;
};

class TDXWaveList {
public:
    TDXWaveList() = default;
    ~TDXWaveList();
    TDXWaveList(const TDXWaveList&) = delete;
    TDXWaveList& operator=(const TDXWaveList&) = delete;

    TDXSound* DXSound() const { return dxSound_; }
    void SetDXSound(TDXSound* sound);

    TWaveCollection Items;

private:
    void soundNotified(SoundNotification code, TDXSound& sound);
    TDXSound* dxSound_ = nullptr;
};
