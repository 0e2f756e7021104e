// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct _snd_pcm;

namespace vorlith {

/// Sample formats an input device may offer by default.
enum class SampleFormat { Float32, Int16, UInt16 };

/// What the device captures by default: rate near 48 kHz, two channels when it can, float before 16-bit.
struct InputConfig {
    std::uint32_t sample_rate = 0;
    std::uint16_t channels = 0;
    SampleFormat format = SampleFormat::Float32;
};

/// Owns an open ALSA capture handle.
struct PcmHandle {
    struct Close {
        void operator()(_snd_pcm* pcm) const;
    };
    std::unique_ptr<_snd_pcm, Close> pcm;
};

/// The system's default input device ("default" in the ALSA configuration), opened for capture.
class InputDevice {
public:
    /// Opens the default input device; nothing when there is none.
    static std::optional<InputDevice> open_default();

    /// The device's default capture configuration, or ALSA's description of why it cannot be read.
    Result<InputConfig> default_config() const;

    /// The device's name, or nothing when it cannot be read.
    std::optional<std::string> name() const;

    /// Hands the handle over to a stream.
    PcmHandle release() && { return std::move(m_handle); }

private:
    explicit InputDevice(PcmHandle handle) : m_handle(std::move(handle)) {}

    PcmHandle m_handle;
};

/// Receives each captured block as 32-bit floats (16-bit input divided by 32767); returns false to end
/// the capture. Called on the capture thread.
using CaptureDataCallback = std::function<bool(std::span<const float> block)>;

/// Receives ALSA's description of a stream error. Called on the capture thread.
using CaptureErrorCallback = std::function<void(std::string_view error)>;

/// A running input stream: a capture thread that owns the device and hands blocks to the callbacks.
/// Destroying it ends the thread and closes the device.
class CaptureStream {
public:
    /// Configures the device for `config`; the error is ALSA's description. 16-bit unsigned input is
    /// not handled here: the caller refuses it first.
    static Result<std::unique_ptr<CaptureStream>> build(InputDevice device, const InputConfig& config,
                                                        CaptureDataCallback on_data,
                                                        CaptureErrorCallback on_error);
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    /// Starts capturing on the stream's own thread; the error is the description of the failure.
    Result<void> start();

private:
    CaptureStream(PcmHandle handle, const InputConfig& config, CaptureDataCallback on_data,
                  CaptureErrorCallback on_error);

    void capture_loop();
    bool deliver(std::span<const std::uint8_t> raw, std::size_t frames);

    PcmHandle m_handle;
    InputConfig m_config;
    CaptureDataCallback m_on_data;
    CaptureErrorCallback m_on_error;
    std::vector<float> m_converted;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

/// A signed 16-bit input sample as a float: divided by 32767, so -32768 is slightly below -1.0.
float sample_from_int16(std::int16_t value);

} // namespace vorlith
