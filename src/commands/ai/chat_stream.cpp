// SPDX-License-Identifier: MIT
#include "commands/ai/chat.hpp"
#include "commands/ai/event_stream.hpp"

#include <fmt/format.h>

#include <iostream>

namespace vorlith::ai {

namespace {

// Turns the body of a chat answer into its text and its closing object while it arrives.
// relay_answer feeds each chunk to an event reader, which passes each event's data to
// ChatStream::handle; the step it returns travels back as a bool that tells the request whether to
// go on. Failures inside these callbacks are kept in locals and returned after the request ends. A
// body without any event is read as one whole JSON answer.
constexpr std::string_view end_marker = "[DONE]";
constexpr std::string_view unknown_stream_error = "Unknown streaming error";

} // namespace

Result<StreamStep> ChatStream::handle(std::string_view data) {
    // Set before parsing, so even an unreadable event marks the body as a stream and rules out the
    // whole-answer path.
    m_received_event = true;
    if (data == end_marker) {
        return StreamStep::Stop;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which the object test below
    // skips like any array or number.
    sorted_json value = sorted_json::parse(data, nullptr, false);
    if (!value.is_object()) {
        return StreamStep::Continue;
    }
    if (const auto error = value.find("error"); error != value.end()) {
        return fail(error->is_string() ? error->get<std::string>() : std::string(unknown_stream_error));
    }
    // Content is handled before "done", since one event may carry both:
    // {"content":"Hi","done":true} adds "Hi", emits the chunk, then completes.
    if (const auto content = value.find("content"); content != value.end() && content->is_string()) {
        const auto& piece = content->get_ref<const std::string&>();
        if (!piece.empty()) {
            m_text.append(piece);
            emit(stream_chunk_event, json(piece));
        }
    }
    // Only a boolean true ends the answer; a missing "done", 1 or "true" lets the stream continue.
    if (const auto done = value.find("done");
        done == value.end() || !done->is_boolean() || !done->get<bool>()) {
        return StreamStep::Continue;
    }
    emit(stream_complete_event, nullptr);
    m_completion = std::move(value);
    return StreamStep::Stop;
}

Result<void> ChatStream::take_whole_answer(std::string_view body) {
    Result<sorted_json> value = read_json_text(body);
    if (!value) {
        return fail(fmt::format("{}{}", parse_failure, value.error().message));
    }
    const std::string* message = message_of(*value);
    if (message == nullptr) {
        return fail(fmt::format("{}the answer holds no message", parse_failure));
    }
    // Copied before the value is moved, because the pointer may refer into it.
    m_text = *message;
    m_completion = std::move(value).value();
    return {};
}

void ChatStream::emit(std::string_view name, const json& payload) const {
    if (m_app != nullptr) {
        m_app->emit(name, payload);
    }
}

Result<void> relay_answer(ServiceRequest& request, const sorted_json& body, std::string_view token,
                          ChatStream& stream) {
    std::optional<Error> failed_event;
    std::optional<std::string> reader_failure;
    EventStreamReader reader([&](std::string_view data) {
        Result<StreamStep> step = stream.handle(data);
        if (!step) {
            failed_event = step.error();
            return false;
        }
        return *step == StreamStep::Continue;
    });
    // The body as received while it carries no event, in case it is a whole answer.
    std::string unstreamed;
    Result<HttpResponse> answer = request.send(body, token, [&](std::string_view chunk) {
        // The chunk is saved before it is fed, because only feeding it shows whether it completes
        // an event.
        if (!stream.received_event()) {
            unstreamed.append(chunk);
        }
        Result<bool> read = reader.feed(chunk);
        // Swapping with an empty string also gives up the buffer's memory, which clear() need not
        // do.
        if (stream.received_event() && !unstreamed.empty()) {
            std::string().swap(unstreamed);
        }
        if (!read) {
            reader_failure = read.error().message;
            return false;
        }
        return *read;
    });
    if (!answer) {
        return answer.error();
    }
    // An error sent by the service as an event is returned ahead of a reader or transport failure.
    if (failed_event) {
        return *failed_event;
    }
    if (!reader_failure) {
        reader_failure = answer->body_error;
    }
    if (reader_failure) {
        std::cerr << fmt::format("SSE stream error: {}\n", *reader_failure) << std::flush;
        return fail(fmt::format("{}{}", route_row(Route::Chat).transport_failure, *reader_failure));
    }
    if (!stream.received_event()) {
        return stream.take_whole_answer(unstreamed);
    }
    return {};
}

} // namespace vorlith::ai
