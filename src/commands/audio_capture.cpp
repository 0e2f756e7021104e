// SPDX-License-Identifier: MIT
#include "commands/audio_capture.hpp"

#include <alsa/asoundlib.h>

#include <system_error>
#include <vector>

namespace vorlith {

namespace {

// Captures sound through ALSA on a thread of its own and passes it on as interleaved float
// samples. The calls build on each other: open_default gives the device, default_config chooses a
// format, channel count and rate it accepts, build takes the device over and installs that choice,
// and start sets the PCM running and launches the thread. The thread then loops over wait, read
// and deliver until the stream is destroyed, the data callback answers false, or an error cannot
// be recovered. Destroying the stream joins the thread before the PCM is closed.
constexpr const char* default_device = "default";
constexpr unsigned preferred_rate = 48000;
constexpr unsigned preferred_channels = 2;
constexpr int wait_timeout_ms = 100;
constexpr float int16_scale = 32767.0f;

struct HwParamsDeleter {
    void operator()(snd_pcm_hw_params_t* params) const { snd_pcm_hw_params_free(params); }
};
using HwParams = std::unique_ptr<snd_pcm_hw_params_t, HwParamsDeleter>;

// Gives a parameter set that still allows everything the device can do, for the callers to narrow.
// The smart pointer owns the set before the second call, so a failure there frees it too.
Result<HwParams> all_hw_params(snd_pcm_t* pcm) {
    snd_pcm_hw_params_t* raw = nullptr;
    if (const int error = snd_pcm_hw_params_malloc(&raw); error < 0) {
        return fail(snd_strerror(error));
    }
    HwParams params(raw);
    if (const int error = snd_pcm_hw_params_any(pcm, params.get()); error < 0) {
        return fail(snd_strerror(error));
    }
    return params;
}

// These ALSA names mean the machine's own byte order, which lets deliver read the raw bytes
// directly as float or int16_t.
snd_pcm_format_t alsa_format(SampleFormat format) {
    switch (format) {
    case SampleFormat::Float32:
        return SND_PCM_FORMAT_FLOAT;
    case SampleFormat::Int16:
        return SND_PCM_FORMAT_S16;
    case SampleFormat::UInt16:
        return SND_PCM_FORMAT_U16;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

std::size_t bytes_per_sample(SampleFormat format) {
    return format == SampleFormat::Float32 ? sizeof(float) : sizeof(std::int16_t);
}

Result<SampleFormat> preferred_format(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
    // The order is the preference: Float32 reaches the callback without conversion, Int16 needs
    // one, and UInt16 is answered only when the device offers neither of the others.
    for (const SampleFormat format : {SampleFormat::Float32, SampleFormat::Int16, SampleFormat::UInt16}) {
        if (snd_pcm_hw_params_test_format(pcm, params, alsa_format(format)) == 0) {
            return format;
        }
    }
    return fail("the device offers no 32-bit float or 16-bit sample format");
}

/// Narrows a fresh parameter set to `config`; the error is ALSA's description of the first refusal.
Result<void> restrict_to(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const InputConfig& config) {
    unsigned rate = config.sample_rate;
    // A braced list is evaluated from left to right, so each call narrows what the one before it
    // left. All four run before the loop looks for the first error.
    const int steps[] = {
        snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED),
        snd_pcm_hw_params_set_format(pcm, params, alsa_format(config.format)),
        snd_pcm_hw_params_set_channels(pcm, params, config.channels),
        snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr),
    };
    for (const int error : steps) {
        if (error < 0) {
            return fail(snd_strerror(error));
        }
    }
    return {};
}

} // namespace

void PcmHandle::Close::operator()(_snd_pcm* pcm) const {
    snd_pcm_close(pcm);
}

// -32768 becomes about -1.00003, slightly outside -1 to 1, because the divisor is 32767; the other
// values stay within that range.
float sample_from_int16(std::int16_t value) {
    return static_cast<float>(value) / int16_scale;
}

std::optional<InputDevice> InputDevice::open_default() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, default_device, SND_PCM_STREAM_CAPTURE, 0) < 0) {
        return std::nullopt;
    }
    return InputDevice(PcmHandle{std::unique_ptr<_snd_pcm, PcmHandle::Close>(pcm)});
}

// Tries the choices on a parameter set in memory and installs nothing on the device; build does
// that later from a fresh set. Format, channels and rate are fixed in this order, so each is
// chosen among what the earlier ones still allow.
Result<InputConfig> InputDevice::default_config() const {
    snd_pcm_t* pcm = m_handle.pcm.get();
    Result<HwParams> params = all_hw_params(pcm);
    if (!params) {
        return params.error();
    }
    Result<SampleFormat> format = preferred_format(pcm, params->get());
    if (!format) {
        return format.error();
    }
    InputConfig config{.format = *format};
    snd_pcm_hw_params_set_format(pcm, params->get(), alsa_format(config.format));
    unsigned channels = preferred_channels;
    // A test result other than 0 means stereo is refused, and only then does the second call
    // overwrite `channels` with the smallest count on offer. A mono microphone thus ends with 1, a
    // stereo device keeps 2.
    if (snd_pcm_hw_params_test_channels(pcm, params->get(), channels) != 0 &&
        snd_pcm_hw_params_get_channels_min(params->get(), &channels) < 0) {
        return fail("the device reports no channel count");
    }
    snd_pcm_hw_params_set_channels(pcm, params->get(), channels);
    config.channels = static_cast<std::uint16_t>(channels);
    // Goes in as the wish and comes back as the nearest rate the device supports, so a device
    // fixed at 44100 Hz yields 44100.
    unsigned rate = preferred_rate;
    if (const int error = snd_pcm_hw_params_set_rate_near(pcm, params->get(), &rate, nullptr); error < 0) {
        return fail(snd_strerror(error));
    }
    config.sample_rate = rate;
    return config;
}

std::optional<std::string> InputDevice::name() const {
    const char* name = snd_pcm_name(m_handle.pcm.get());
    if (name == nullptr) {
        return std::nullopt;
    }
    return std::string(name);
}

CaptureStream::CaptureStream(PcmHandle handle, const InputConfig& config, CaptureDataCallback on_data,
                             CaptureErrorCallback on_error)
    : m_handle(std::move(handle)), m_config(config), m_on_data(std::move(on_data)),
      m_on_error(std::move(on_error)) {}

Result<std::unique_ptr<CaptureStream>> CaptureStream::build(InputDevice device, const InputConfig& config,
                                                            CaptureDataCallback on_data,
                                                            CaptureErrorCallback on_error) {
    // From here the PCM belongs to this function: each failure below closes it, and the caller has
    // to open the device again for another try.
    PcmHandle handle = std::move(device).release();
    snd_pcm_t* pcm = handle.pcm.get();
    Result<HwParams> params = all_hw_params(pcm);
    if (!params) {
        return params.error();
    }
    if (Result<void> restricted = restrict_to(pcm, params->get(), config); !restricted) {
        return restricted.error();
    }
    // Installs the narrowed set and also leaves the PCM prepared, which is why start can call
    // snd_pcm_start straight away.
    if (const int error = snd_pcm_hw_params(pcm, params->get()); error < 0) {
        return fail(snd_strerror(error));
    }
    return std::unique_ptr<CaptureStream>(
        new CaptureStream(std::move(handle), config, std::move(on_data), std::move(on_error)));
}

// The flag is set before the join so that the loop can end, and the PCM is closed only after this
// body, when the thread no longer uses it. A stream that never started has nothing to join. The
// callbacks must not destroy the stream, since a thread cannot join itself.
CaptureStream::~CaptureStream() {
    m_stopping = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

Result<void> CaptureStream::start() {
    snd_pcm_t* pcm = m_handle.pcm.get();
    if (const int error = snd_pcm_start(pcm); error < 0) {
        return fail(snd_strerror(error));
    }
    try {
        m_thread = std::thread([this] { capture_loop(); });
    } catch (const std::system_error& error) {
        return fail(error.what());
    }
    return {};
}

void CaptureStream::capture_loop() {
    snd_pcm_t* pcm = m_handle.pcm.get();
    snd_pcm_uframes_t period = 0;
    snd_pcm_uframes_t buffer_size = 0;
    snd_pcm_get_params(pcm, &buffer_size, &period);
    const std::size_t frame_bytes = bytes_per_sample(m_config.format) * m_config.channels;
    // One period per read, and at least one frame if no period was reported. For 1024 stereo float
    // frames this is 1024 * 8 = 8192 bytes.
    std::vector<std::uint8_t> raw(std::max<snd_pcm_uframes_t>(period, 1) * frame_bytes);
    while (!m_stopping) {
        // Waiting with a time-out keeps the loop responsive to the stop request.
        const int ready = snd_pcm_wait(pcm, wait_timeout_ms);
        // Brings both calls to one result: a negative wait result is kept as the error, and a
        // time-out becomes 0, which sends the loop back to check m_stopping.
        snd_pcm_sframes_t frames = ready < 0 ? ready : 0;
        if (ready > 0) {
            // ALSA counts in frames, so the buffer's bytes are divided by the frame size. It may
            // return fewer frames than asked, and only that many are delivered.
            frames = snd_pcm_readi(pcm, raw.data(), raw.size() / frame_bytes);
        }
        if (frames == -EAGAIN || frames == 0) {
            continue;
        }
        if (frames < 0) {
            m_on_error(snd_strerror(static_cast<int>(frames)));
            if (snd_pcm_recover(pcm, static_cast<int>(frames), 1) < 0) {
                return;
            }
            continue;
        }
        // False comes from the data callback, for example at the recording limit. The thread ends
        // here but stays joinable until the destructor runs.
        if (!deliver(raw, static_cast<std::size_t>(frames))) {
            return;
        }
    }
}

// The samples handed on are valid only during the callback, because the next read or conversion
// reuses the same memory; append_block copies what it keeps. A frame holds one sample per channel,
// so 1024 stereo frames are 2048 samples.
bool CaptureStream::deliver(std::span<const std::uint8_t> raw, std::size_t frames) {
    const std::size_t count = frames * m_config.channels;
    if (m_config.format == SampleFormat::Float32) {
        return m_on_data(std::span<const float>(reinterpret_cast<const float*>(raw.data()), count));
    }
    m_converted.resize(count);
    const auto* samples = reinterpret_cast<const std::int16_t*>(raw.data());
    for (std::size_t index = 0; index < count; ++index) {
        m_converted[index] = sample_from_int16(samples[index]);
    }
    return m_on_data(m_converted);
}

} // namespace vorlith
