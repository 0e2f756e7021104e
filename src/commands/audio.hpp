// SPDX-License-Identifier: MIT
#pragma once

#include "commands/audio_capture.hpp"
#include "core/command_table.hpp"
#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

/// Longest recording kept: at the limit the capture stops by itself, so a forgotten microphone cannot
/// exhaust memory.
inline constexpr std::chrono::milliseconds default_recording_limit = std::chrono::hours(1);

/// The recorder's shared state: the recording flag, the captured samples (interleaved as the device
/// delivers them), the rate and channel count of the current or last recording, each behind its own
/// lock, and the one capture stream. Lock order: recording flag, samples, then channels / rate.
class AudioState {
public:
    /// `recording_limit` caps the length of one recording.
    explicit AudioState(std::chrono::milliseconds recording_limit = default_recording_limit);
    ~AudioState();
    AudioState(const AudioState&) = delete;
    AudioState& operator=(const AudioState&) = delete;

    /// Starts capturing from the default input device, ending a recording that still runs. Serialised
    /// with `stop_recording`. Thread-safe.
    Result<void> start_recording();

    /// Ends the recording and answers the Base64 text of its mono 16-bit WAV file; the samples stay
    /// until the next start. Serialised with `start_recording`. Thread-safe.
    Result<std::string> stop_recording();

    /// True while samples are being stored. Thread-safe.
    bool is_recording() const;

    /// RMS level of the latest 100 ms of samples; 0 when idle. Thread-safe.
    float level() const;

private:
    /// Stores one block while recording; false once the recording limit is reached. Capture thread.
    bool append_block(std::span<const float> block);

    void set_recording(bool recording);
    std::uint32_t sample_rate() const;
    std::uint16_t channels() const;

    const std::chrono::milliseconds m_recording_limit;

    mutable std::mutex m_recording_lock;
    bool m_is_recording = false;
    mutable std::mutex m_samples_lock;
    std::vector<float> m_samples;
    std::size_t m_sample_limit = 0;
    mutable std::mutex m_sample_rate_lock;
    std::uint32_t m_sample_rate = 0;
    mutable std::mutex m_channels_lock;
    std::uint16_t m_channels = 0;

    // Held for a whole start or stop, so the two never race on the stream.
    std::mutex m_control_lock;
    std::unique_ptr<CaptureStream> m_stream;
};

/// Averages each whole frame of interleaved samples into one; a trailing partial frame is dropped.
std::vector<float> mix_to_mono(std::span<const float> samples, std::uint16_t channels);

/// Bytes of a mono 16-bit PCM WAV file: 44-byte header, then each sample times 32767, clamped to the
/// 16-bit range and truncated toward zero (NaN becomes 0).
Result<std::vector<std::uint8_t>> encode_wav(std::span<const float> mono, std::uint32_t sample_rate);

/// RMS of the last tenth of a second of interleaved samples (4800 frames when the rate is unknown).
float rms_level(std::span<const float> samples, std::uint16_t channels, std::uint32_t sample_rate);

/// The four audio rows; each reaches the `AudioState` registered with the application.
std::span<const CommandRow> audio_command_rows();

} // namespace vorlith
