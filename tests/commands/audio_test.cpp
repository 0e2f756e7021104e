// SPDX-License-Identifier: MIT
#include "commands/audio.hpp"

#include "app/command_families.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/fake_app.hpp"
#include "support/temp_folder.hpp"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Samples are little-endian 16-bit values after a 44-byte header, so sample 1 starts at byte 46.
// The bytes 00 80 combine to 32768, and the cast turns that into -32768. `at` throws if the index
// lies past the end.
std::int16_t sample_at(const std::vector<std::uint8_t>& wav, std::size_t index) {
    const std::size_t offset = 44 + 2 * index;
    return static_cast<std::int16_t>(wav.at(offset) | (wav.at(offset + 1) << 8));
}

// Little-endian too: 44 AC 00 00 in hex reads as 44100. The top byte is made unsigned before the
// shift, since as an int a value of 128 or more would be shifted into the sign bit.
std::uint32_t u32_at(const std::vector<std::uint8_t>& wav, std::size_t offset) {
    return wav.at(offset) | (wav.at(offset + 1) << 8) | (wav.at(offset + 2) << 16) |
           (static_cast<std::uint32_t>(wav.at(offset + 3)) << 24);
}

// OpenSSL decodes 4 characters to 3 bytes and counts the padding as zero bytes, so those are cut
// off afterwards. "TWE=" gives 3 bytes, has one '=' and ends as the two bytes "Ma".
std::vector<std::uint8_t> base64_decode(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    // `EVP_DecodeBlock` returns -1 for text that isn't valid base64.
    EXPECT_GE(length, 0);
    // Padding is at most two characters. Taking the smaller of 2 and the size keeps the start of
    // the range inside an empty text.
    const std::size_t padding =
        std::count(text.end() - std::min<std::size_t>(2, text.size()), text.end(), '=');
    bytes.resize(static_cast<std::size_t>(std::max(length, 0)) - padding);
    return bytes;
}

// One output sample per frame, the mean of its channels. The frames (0.5, -0.5) and (1, 0) give 0
// and 0.5; the lone 0.25 lacks a partner and is dropped.
TEST(AudioMixDown, AveragesWholeFramesOnly) {
    const std::vector<float> stereo = {0.5f, -0.5f, 1.0f, 0.0f, 0.25f};
    EXPECT_EQ(mix_to_mono(stereo, 2), (std::vector<float>{0.0f, 0.5f}));
    const std::vector<float> three = {0.3f, 0.3f, 0.3f, 1.0f};
    // The expected value repeats the sum and division in float, because the comparison is exact
    // and the result may differ from 0.3f by rounding.
    EXPECT_EQ(mix_to_mono(three, 3), (std::vector<float>{(0.3f + 0.3f + 0.3f) / 3.0f}));
    EXPECT_TRUE(mix_to_mono(std::vector<float>{0.5f}, 2).empty());
}

TEST(AudioWav, HeaderAndSampleConversion) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers both ends of the range, values beyond it and NaN. The first entry and -1.0 have to
    // give different samples, -32768 and -32767, so the conversion from 16 bits must not map its
    // minimum to -1.0.
    const std::vector<float> mono = {sample_from_int16(-32768), 1.5f, nan, -1.0f, 0.5f, -0.99999f, -2.0f};
    Result<std::vector<std::uint8_t>> wav = encode_wav(mono, 44100);
    ASSERT_TRUE(wav);
    const std::vector<std::uint8_t> header_start = {'R', 'I', 'F', 'F'};
    // Seven samples make 44 + 14 = 58 bytes. Checked with ASSERT because the iterator ranges below
    // would otherwise run past a shorter buffer.
    ASSERT_EQ(wav->size(), 44u + 2 * mono.size());
    EXPECT_TRUE(std::equal(header_start.begin(), header_start.end(), wav->begin()));
    // A RIFF size leaves out the 8 bytes before its own content, so this is 58 - 8 = 50.
    EXPECT_EQ(u32_at(*wav, 4), 36u + 2 * mono.size());
    EXPECT_EQ(std::string(wav->begin() + 8, wav->begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32_at(*wav, 16), 16u);
    // Reads two neighbouring 16-bit fields at once; the earlier one lands in the low half.
    EXPECT_EQ(u32_at(*wav, 20), 1u | (1u << 16)); // PCM, one channel
    EXPECT_EQ(u32_at(*wav, 24), 44100u);
    // Bytes per second: 44100 samples of 2 bytes on one channel.
    EXPECT_EQ(u32_at(*wav, 28), 88200u);
    EXPECT_EQ(u32_at(*wav, 32), 2u | (16u << 16)); // block align 2, 16 bits
    EXPECT_EQ(std::string(wav->begin() + 36, wav->begin() + 40), "data");
    EXPECT_EQ(u32_at(*wav, 40), 2u * mono.size());
    // Scaled by 32767 and truncated toward zero, then held within the 16-bit range: 0.5 gives
    // 16383.5 and so 16383, -0.99999 gives about -32766.7 and so -32766. 1.5 and -2.0 stop at the
    // limits, and NaN becomes silence.
    const std::int16_t expected[] = {-32768, 32767, 0, -32767, 16383, -32766, -32768};
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(sample_at(*wav, index), expected[index]);
    }
    // No samples still make a complete header, with a data length of zero.
    Result<std::vector<std::uint8_t>> empty = encode_wav({}, 48000);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 44u);
    EXPECT_EQ(u32_at(*empty, 40), 0u);
}

TEST(AudioLevel, RmsOfTheLatestTenthOfASecond) {
    // 9600 values on 2 channels are 4800 frames, exactly a tenth of a second at 48 kHz.
    EXPECT_EQ(rms_level(std::vector<float>(9600, 0.5f), 2, 48000), 0.5f);
    // 44.1 kHz mono: only the last 4410 samples count.
    std::vector<float> louder_then_half(10000, 1.0f);
    // Squaring removes the sign, so -0.5 counts as 0.5. The samples before the window are 1.0, and
    // a window one sample too long would raise the level above 0.5.
    std::fill(louder_then_half.end() - 4410, louder_then_half.end(), -0.5f);
    EXPECT_EQ(rms_level(louder_then_half, 1, 44100), 0.5f);
    louder_then_half[louder_then_half.size() - 4411] = 0.5f; // just outside the window
    EXPECT_EQ(rms_level(louder_then_half, 1, 44100), 0.5f);
    // Unknown rate: 4800 frames; shorter buffers use every sample.
    EXPECT_FLOAT_EQ(rms_level(std::vector<float>{0.6f, 0.8f}, 0, 0), std::sqrt(0.5f));
    // An empty buffer gives zero and not the NaN of a division by zero.
    EXPECT_EQ(rms_level({}, 1, 48000), 0.0f);
}

/// ALSA's default capture device replaced, in a temporary HOME, by the file plugin over the null device:
/// a recording reads a known raw file at once and stops at the recording limit.
class AudioDeviceTest : public ::testing::Test {
protected:
    static constexpr std::size_t frames = 4800; // 100 ms at 48 kHz
    // Must describe the same length as `frames`: 4800 / 48000 Hz = 0.1 s. The tests expect the
    // recording to hold exactly that many frames.
    static constexpr std::chrono::milliseconds limit{100};

    AudioDeviceTest() {
        ::setenv("HOME", home.path().c_str(), 1);
        // ALSA keeps its parsed configuration for the process. Dropping it after HOME has changed
        // makes the next open read the temporary `.asoundrc`.
        snd_config_update_free_global();
        app.provide(audio);
    }
    // Frees the cached configuration again, so a later test doesn't open the devices defined here.
    ~AudioDeviceTest() override { snd_config_update_free_global(); }

    /// The default device reads `raw` (interleaved stereo in the device's sample format).
    void use_device(const std::string& raw, bool sixteen_bit) {
        // Written before the configuration that names it, although ALSA reads both only when the
        // device is opened.
        testing::write_text(home / "input.raw", raw);
        std::ofstream config(home / ".asoundrc");
        config << "pcm.source { type file slave.pcm \"null\" file \"/dev/null\" format \"raw\" infile \""
               << (home / "input.raw").string() << "\" }\n";
        if (sixteen_bit) {
            // The linear plugin offers integer formats only: the recorder falls back to 16-bit input.
            config << "pcm.!default { type linear slave { pcm \"source\" format S16_LE } }\n";
        } else {
            // The `!` replaces ALSA's own `default` instead of merging with it. Without a linear
            // plugin in front, the file's bytes can be taken as floats.
            config << "pcm.!default \"source\"\n";
        }
    }

    Reply call(std::string_view name) { return dispatcher.call(name, json::object(), &app); }

    /// Waits until the recording has stopped itself at the limit.
    bool wait_until_idle() {
        // A steady clock, so a change of the system time can neither cut the wait short nor extend
        // it. After ten seconds the helper gives up and returns false instead of hanging the test
        // run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (call("audio_is_recording").value() == json(true)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // One full recording: start, wait for the limit, then fetch the WAV with a stop, which still
    // delivers the samples although recording has already ended. If the stop fails, the result is
    // empty and the caller's size check ends the test.
    std::vector<std::uint8_t> record_once() {
        const Reply started = call("audio_start_recording");
        EXPECT_TRUE(started.ok) << started.value();
        EXPECT_EQ(started.value(), json(nullptr));
        EXPECT_TRUE(wait_until_idle());
        // The level is zero once recording has ended, even though the buffer still holds the
        // samples.
        EXPECT_EQ(call("audio_get_level").value(), json(0.0));
        const Reply stopped = call("audio_stop_recording");
        EXPECT_TRUE(stopped.ok) << stopped.value();
        return stopped.ok ? base64_decode(stopped.value().get<std::string>()) : std::vector<std::uint8_t>{};
    }

    testing::TempFolder home;
    AudioState audio{limit};
    testing::FakeApp app;
    Runtime runtime{2, 1};
    // Declared after `runtime`, which it is constructed with, and so destroyed before it.
    Dispatcher dispatcher{command_families(), runtime, diagnostics_sink()};
};

// Copies the samples' memory unchanged, in the host's byte order, as the raw input file needs
// them.
template <class Sample> std::string raw_bytes(const std::vector<Sample>& samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(Sample));
}

TEST_F(AudioDeviceTest, FloatStereoIsMixedAndStopsAtTheLimit) {
    std::vector<float> stereo;
    std::vector<std::int16_t> expected;
    // The input is 100 frames longer than the limit, so a recorder that ran on would produce a
    // longer WAV.
    for (std::size_t frame = 0; frame < frames + 100; ++frame) {
        // Runs from -64 to 64 and starts again after 129 frames. At 64 the channels are 1.0 and
        // 0.5, their mean is 0.75, and 0.75 × 32767 = 24575.25 gives 24575.
        const int step = static_cast<int>(frame % 129) - 64;
        stereo.push_back(static_cast<float>(step) / 64.0f);
        stereo.push_back(static_cast<float>(step) / 128.0f);
        // Mixed: 3·step/256, times 32767, truncated toward zero; every value is exact in a float.
        expected.push_back(static_cast<std::int16_t>(3 * step * 32767 / 256));
    }
    use_device(raw_bytes(stereo), false);

    const std::vector<std::uint8_t> wav = record_once();
    ASSERT_EQ(wav.size(), 44u + 2 * frames) << "the limit keeps exactly 100 ms";
    EXPECT_EQ(u32_at(wav, 24), 48000u);
    for (std::size_t index = 0; index < frames; ++index) {
        // ASSERT ends the test at the first wrong sample instead of reporting thousands of them.
        ASSERT_EQ(sample_at(wav, index), expected[index]) << "sample " << index;
    }

    const Reply again = call("audio_stop_recording");
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(base64_decode(again.value().get<std::string>()), wav) << "a stop keeps the samples";
    // If the first recording were still in the buffer, this WAV would be longer than the first.
    EXPECT_EQ(record_once(), wav) << "a new start empties the buffer";
}

TEST_F(AudioDeviceTest, SixteenBitInputKeepsTheExtremes) {
    // Equal channels at either limit must come through unchanged, which needs a sum wider than 16
    // bits. The last pair cancels out to 0.
    const std::int16_t pattern[][2] = {{-32768, -32768}, {32767, 32767}, {0, 0}, {16384, -16384}};
    std::vector<std::int16_t> stereo;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        stereo.insert(stereo.end(), std::begin(pattern[frame % 4]), std::end(pattern[frame % 4]));
    }
    use_device(raw_bytes(stereo), true);

    const std::vector<std::uint8_t> wav = record_once();
    ASSERT_EQ(wav.size(), 44u + 2 * frames);
    // The mixed value of each of the four pattern frames, in the same order.
    const std::int16_t expected[] = {-32768, 32767, 0, 0};
    for (std::size_t index = 0; index < frames; ++index) {
        ASSERT_EQ(sample_at(wav, index), expected[index % 4]) << "sample " << index;
    }
}

// Nothing has been recorded at first, and a start that fails must leave it that way: not
// recording, level zero, and a stop still reports that there is no audio.
TEST_F(AudioDeviceTest, MissingDeviceAndNothingRecorded) {
    {
        std::ofstream config(home / ".asoundrc");
        // Points the default device at a card number the test expects not to exist.
        config << "pcm.!default { type hw card 99 }\n";
    }
    const Reply stopped = call("audio_stop_recording");
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.value(), json("No audio recorded"));
    const Reply started = call("audio_start_recording");
    EXPECT_FALSE(started.ok);
    EXPECT_EQ(started.value(), json("No input device available"));
    EXPECT_EQ(call("audio_is_recording").value(), json(false));
    EXPECT_EQ(call("audio_get_level").value(), json(0.0));
    EXPECT_EQ(call("audio_stop_recording").value(), json("No audio recorded"));
}

TEST(AudioRows, RefuseWithoutTheRecorderState) {
    Runtime runtime{1, 1};
    Dispatcher dispatcher(command_families(), runtime, diagnostics_sink());
    // Called without an app, so no recorder state can be found. The arguments are raw bytes
    // instead of JSON, yet the missing recorder is what gets reported.
    const Reply reply = dispatcher.call("audio_is_recording", RawBytes{{1, 2, 3}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value(), json("the audio recorder is not registered"));
}

} // namespace
} // namespace vorlith
