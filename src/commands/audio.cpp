// SPDX-License-Identifier: MIT
#include "commands/audio.hpp"

#include "core/app_handle.hpp"
#include "core/bind.hpp"
#include "utils/base64.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace vorlith {

namespace {

// Records the default input device into memory and hands the result back as a Base64 WAV text,
// through four commands that look up one shared AudioState. A start builds a CaptureStream, whose
// thread passes blocks of float samples to append_block. A stop ends that thread first, then
// copies the samples, mixes them to mono, encodes them and converts the bytes to Base64. The
// control lock keeps starts and stops apart, while the flag, samples, rate and channel count have
// locks of their own because the capture thread and level queries use them during a recording.
constexpr std::uint32_t fallback_sample_rate = 48000;
constexpr std::uint32_t fallback_level_window_frames = 4800;
constexpr std::uint32_t level_windows_per_second = 10;
constexpr std::size_t wav_header_bytes = 44;
// The RIFF size field leaves out its own 4 bytes and the 4-byte tag before it, hence 44 - 8 = 36.
constexpr std::uint32_t wav_header_size_before_data = 36;
constexpr float wav_scale = 32767.0f;
constexpr std::size_t bytes_per_kilobyte = 1024;

void put_u16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// WAV fields are little-endian, so the low half goes first: 48000 is 0x0000BB80 and is written as
// 80 BB 00 00.
void put_u32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put_u16(bytes, static_cast<std::uint16_t>(value & 0xffff));
    put_u16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void put_tag(std::vector<std::uint8_t>& bytes, std::string_view tag) {
    bytes.insert(bytes.end(), tag.begin(), tag.end());
}

std::int16_t wav_sample(float sample) {
    const float scaled = sample * wav_scale;
    // Must come before the clamp: std::clamp lets a NaN through, and converting a NaN to an
    // integer is undefined. Infinities need no such case, as the clamp brings them to the nearest
    // limit. For ordinary values, 0.5 gives 16383.5 and is stored as 16383, while -1.5 gives
    // -49150.5 and is stored as -32768.
    if (std::isnan(scaled)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

/// A 32-bit float as JSON with its shortest decimal form ("0.1", not 0.10000000149011612).
json float_json(float value) {
    // JSON has no way to write NaN or infinity, so such a level is sent as null.
    if (!std::isfinite(value)) {
        return json(nullptr);
    }
    return json(std::stod(fmt::format("{}", value)));
}

// On success the pointer is not null, so the commands use it unchecked. A null `app` and a missing
// AudioState give the same error.
Result<AudioState*> audio_of(const AppHandle* app) {
    AudioState* audio = app != nullptr ? app->state<AudioState>() : nullptr;
    if (audio == nullptr) {
        return fail("the audio recorder is not registered");
    }
    return audio;
}

Result<void> audio_start_recording(const AppHandle* app) {
    Result<AudioState*> audio = audio_of(app);
    if (!audio) {
        return audio.error();
    }
    return (*audio)->start_recording();
}

Result<std::string> audio_stop_recording(const AppHandle* app) {
    Result<AudioState*> audio = audio_of(app);
    if (!audio) {
        return audio.error();
    }
    return (*audio)->stop_recording();
}

Result<bool> audio_is_recording(const AppHandle* app) {
    Result<AudioState*> audio = audio_of(app);
    if (!audio) {
        return audio.error();
    }
    return (*audio)->is_recording();
}

Result<json> audio_get_level(const AppHandle* app) {
    Result<AudioState*> audio = audio_of(app);
    if (!audio) {
        return audio.error();
    }
    return float_json((*audio)->level());
}

} // namespace

AudioState::AudioState(std::chrono::milliseconds recording_limit) : m_recording_limit(recording_limit) {}

// The stream's callback holds `this`, so the capture thread has to be joined while the locks and
// samples still exist. Taking the control lock first lets a running start or stop finish. The join
// cannot deadlock on it, because append_block never takes the control lock.
AudioState::~AudioState() {
    std::lock_guard control(m_control_lock);
    m_stream.reset();
}

Result<void> AudioState::start_recording() {
    std::lock_guard control(m_control_lock);
    std::fputs("🎤 [Audio] Starting native recording...\n", stdout);
    // Opening the device and reading its configuration come before any state changes, so a failure
    // in either leaves an earlier recording and its samples as they were.
    std::optional<InputDevice> device = InputDevice::open_default();
    if (!device) {
        return fail("No input device available");
    }
    Result<InputConfig> config = device->default_config();
    if (!config) {
        return fail("Failed to get input config: " + config.error().message);
    }
    fmt::print("🎤 [Audio] Using device: {}\n", device->name().value_or("Unknown"));
    fmt::print("🎤 [Audio] Sample rate: {}, Channels: {}\n", config->sample_rate, config->channels);
    // Joins the old capture thread before the rate, channel count and samples are replaced;
    // otherwise a late block of the old recording could land among the new samples.
    m_stream.reset();

    {
        std::lock_guard guard(m_sample_rate_lock);
        m_sample_rate = config->sample_rate;
    }
    {
        std::lock_guard guard(m_channels_lock);
        m_channels = config->channels;
    }
    {
        std::lock_guard guard(m_samples_lock);
        // Swapped out rather than cleared, so that a long earlier recording gives its memory back.
        std::vector<float>().swap(m_samples);
        // Counts single samples, not frames, and divides last so that limits below a second are
        // not lost: 48000 Hz, 2 channels and 500 ms give 48000 * 2 * 500 / 1000 = 48000 samples.
        m_sample_limit = static_cast<std::size_t>(config->sample_rate) * config->channels *
                         static_cast<std::size_t>(m_recording_limit.count()) / 1000;
    }
    // Set before the stream exists, so that the first block the device delivers is kept.
    set_recording(true);

    // CaptureStream::deliver reads each block that is not Float32 as signed 16-bit, so unsigned
    // samples must be refused before a stream is built.
    if (config->format == SampleFormat::UInt16) {
        set_recording(false);
        return fail("Unsupported sample format");
    }
    Result<std::unique_ptr<CaptureStream>> stream = CaptureStream::build(
        std::move(*device), *config, [this](std::span<const float> block) { return append_block(block); },
        [](std::string_view error) { fmt::print(stderr, "❌ [Audio] Stream error: {}\n", error); });
    if (!stream) {
        set_recording(false);
        return fail("Failed to build input stream: " + stream.error().message);
    }
    if (Result<void> started = (*stream)->start(); !started) {
        set_recording(false);
        return fail("Failed to start stream: " + started.error().message);
    }
    m_stream = std::move(stream).value();
    std::fputs("✅ [Audio] Recording started\n", stdout);
    return {};
}

Result<std::string> AudioState::stop_recording() {
    std::vector<float> samples;
    {
        std::lock_guard control(m_control_lock);
        std::fputs("🎤 [Audio] Stopping recording...\n", stdout);
        // Cleared before the join, so that blocks still arriving are dropped by append_block.
        set_recording(false);
        // Ending the stream joins the capture thread: no block is still being appended after this.
        m_stream.reset();
        // Taken only after the stream is gone: the capture thread needs this lock in append_block,
        // so holding it during the join could deadlock.
        std::lock_guard guard(m_samples_lock);
        // A copy, not a move, so a second stop without a new start answers the same recording
        // again.
        samples = m_samples;
    }
    if (samples.empty()) {
        return fail("No audio recorded");
    }
    const std::uint32_t rate = sample_rate() != 0 ? sample_rate() : fallback_sample_rate;
    const std::uint16_t channel_count = channels() != 0 ? channels() : 1;
    std::vector<float> mono;
    if (channel_count >= 2) {
        mono = mix_to_mono(samples, channel_count);
        fmt::print("🎤 [Audio] Converted {} channels to mono: {} -> {} samples\n", channel_count,
                   samples.size(), mono.size());
    } else {
        mono = std::move(samples);
    }
    fmt::print("🎤 [Audio] Captured {} mono samples at {} Hz\n", mono.size(), rate);
    Result<std::vector<std::uint8_t>> wav = encode_wav(mono, rate);
    if (!wav) {
        return wav.error();
    }
    std::string text = base64_encode(*wav);
    fmt::print("✅ [Audio] Recording complete: {} KB\n", wav->size() / bytes_per_kilobyte);
    return text;
}

bool AudioState::is_recording() const {
    std::lock_guard guard(m_recording_lock);
    return m_is_recording;
}

// The flag's lock is released before the samples' lock is taken, and the rate and channel locks
// come last, which keeps the class's lock order.
float AudioState::level() const {
    if (!is_recording()) {
        return 0.0f;
    }
    std::lock_guard guard(m_samples_lock);
    return rms_level(m_samples, channels(), sample_rate());
}

bool AudioState::append_block(std::span<const float> block) {
    std::lock_guard recording(m_recording_lock);
    // Answers true although nothing is stored, because false would end the capture thread; here
    // the stream's owner is the one to end it.
    if (!m_is_recording) {
        return true;
    }
    std::lock_guard guard(m_samples_lock);
    // The inner min keeps the unsigned subtraction from wrapping below zero. With a limit of 100
    // and 90 samples held, room is 10: a block of 20 has its first 10 samples stored and capture
    // stops. A block of exactly 10 is stored whole and also stops it.
    const std::size_t room = m_sample_limit - std::min(m_sample_limit, m_samples.size());
    if (block.size() < room) {
        m_samples.insert(m_samples.end(), block.begin(), block.end());
        return true;
    }
    m_samples.insert(m_samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(room));
    m_is_recording = false;
    fmt::print(stderr,
               "⚠️ [Audio] Recording limit of {:g} s reached: capture stopped, the recording is kept\n",
               std::chrono::duration<double>(m_recording_limit).count());
    return false;
}

void AudioState::set_recording(bool recording) {
    std::lock_guard guard(m_recording_lock);
    m_is_recording = recording;
}

std::uint32_t AudioState::sample_rate() const {
    std::lock_guard guard(m_sample_rate_lock);
    return m_sample_rate;
}

std::uint16_t AudioState::channels() const {
    std::lock_guard guard(m_channels_lock);
    return m_channels;
}

// `channels` must not be 0, as it is a divisor; stop_recording calls this only for 2 or more. For
// two channels, {0.2, 0.4, 0.6, 0.8, 0.1} makes two frames, 0.3 and 0.7, and the last sample is
// left out.
std::vector<float> mix_to_mono(std::span<const float> samples, std::uint16_t channels) {
    const std::size_t frames = samples.size() / channels;
    std::vector<float> mono(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            sum += samples[frame * channels + channel];
        }
        mono[frame] = sum / static_cast<float>(channels);
    }
    return mono;
}

Result<std::vector<std::uint8_t>> encode_wav(std::span<const float> mono, std::uint32_t sample_rate) {
    // The largest count whose sizes still fit the 32-bit header fields: (4294967295 - 36) / 2 =
    // 2147483629 samples. The casts and the sum written after "RIFF" rely on this check.
    constexpr std::size_t max_samples =
        (std::numeric_limits<std::uint32_t>::max() - wav_header_size_before_data) / sizeof(std::int16_t);
    if (mono.size() > max_samples) {
        return fail("Failed to finalize WAV: the recording is too long for a WAV file");
    }
    const auto data_bytes = static_cast<std::uint32_t>(mono.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(wav_header_bytes + data_bytes);
    put_tag(bytes, "RIFF");
    put_u32(bytes, wav_header_size_before_data + data_bytes);
    put_tag(bytes, "WAVE");
    put_tag(bytes, "fmt ");
    put_u32(bytes, 16); // fmt chunk size
    put_u16(bytes, 1);  // integer PCM
    put_u16(bytes, 1);  // one channel
    put_u32(bytes, sample_rate);
    put_u32(bytes, sample_rate * sizeof(std::int16_t)); // byte rate
    put_u16(bytes, sizeof(std::int16_t));               // block align
    put_u16(bytes, 16);                                 // bits per sample
    put_tag(bytes, "data");
    put_u32(bytes, data_bytes);
    for (const float sample : mono) {
        put_u16(bytes, static_cast<std::uint16_t>(wav_sample(sample)));
    }
    return bytes;
}

float rms_level(std::span<const float> samples, std::uint16_t channels, std::uint32_t sample_rate) {
    if (samples.empty()) {
        return 0.0f;
    }
    const std::size_t channel_count = channels != 0 ? channels : 1;
    // At 48000 Hz the window is 4800 frames, so 9600 samples in stereo. A shorter recording is
    // measured whole, since last() must not be asked for more samples than there are. All channels
    // go into one sum, without mixing first.
    const std::size_t window_frames =
        sample_rate != 0 ? sample_rate / level_windows_per_second : fallback_level_window_frames;
    const std::size_t taken = std::min(samples.size(), window_frames * channel_count);
    float sum = 0.0f;
    for (const float sample : samples.last(taken)) {
        sum += sample * sample;
    }
    return std::sqrt(sum / static_cast<float>(taken));
}

std::span<const CommandRow> audio_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind_async("audio_start_recording", audio_start_recording),
        bind_async("audio_stop_recording", audio_stop_recording),
        bind_async("audio_is_recording", audio_is_recording),
        bind_async("audio_get_level", audio_get_level),
    };
    return rows;
}

} // namespace vorlith
